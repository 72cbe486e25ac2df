/*
 * Gives the physics tests a scene that they step by hand, builders for simple bodies and a
 * component that records contacts. A test derives from PhysicsScene, places its objects, adds a
 * ContactLog where it wants to listen and calls Run or Frame; the callbacks fill the logs during
 * those frames. The logs only grow, so a test that wants a fresh count clears them itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

namespace physics_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.81f;

/// Writes down every contact report its object hears.
class ContactLog : public tf::Component {
  public:
    // The fields are copied out of the Collision, so they can be checked after the callback has
    // returned. The pointers own nothing and are of use only while their objects live.
    struct Hit {
        tf::Collider* collider;
        tf::RigidBody* rigidbody;
        tf::GameObject* gameObject;
        glm::vec3 relativeVelocity;
        glm::vec3 point;
        glm::vec3 normal;
    };
    std::vector<Hit> collisions;
    std::vector<tf::Collider*> triggers;

    void OnCollisionEnter(const tf::Collision& c) override {
        collisions.push_back({c.collider, c.rigidbody, c.gameObject, c.relativeVelocity, c.point, c.normal});
    }
    void OnTriggerEnter(tf::Collider& other) override { triggers.push_back(&other); }
};

/// A scene with its physics world and builders for the usual test bodies.
class PhysicsScene : public ::testing::Test {
  protected:
    tf::Scene scene;
    // Has to stay below `scene`: members are initialised in the order they are declared, and this
    // one is taken from the scene.
    tf::PhysicsWorld& world = scene.System<tf::PhysicsWorld>();

    void Run(float seconds) {
        // Rounds to the nearest whole frame: 1.5 s is 90 frames, 0.519 s (31.1 frames) is 31.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            scene.Frame(kFrame);
    }

    /// A box; mass 0 makes it static (no RigidBody).
    tf::GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                        float mass = 0.0f, bool kinematic = false) {
        tf::GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        // A kinematic box given no mass still gets a body, with mass 1.
        if (mass > 0.0f || kinematic) o.AddComponent<tf::RigidBody>(mass > 0.0f ? mass : 1.0f, kinematic);
        o.AddComponent<tf::BoxCollider>(size);
        return o;
    }

    tf::GameObject& Sphere(const std::string& name, const glm::vec3& position, float radius,
                           float mass = 1.0f) {
        tf::GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        if (mass > 0.0f) o.AddComponent<tf::RigidBody>(mass);
        o.AddComponent<tf::SphereCollider>(radius);
        return o;
    }

    /// The usual ground: a static slab whose top is at y = 0.
    tf::GameObject& Floor() {
        return Box("floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
    }
};

// Only for objects that have a RigidBody, such as a Box with a mass.
inline tf::RigidBody& Body(tf::GameObject& o) {
    return *o.GetComponent<tf::RigidBody>();
}

}  // namespace physics_test
