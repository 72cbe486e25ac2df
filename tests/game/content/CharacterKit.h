#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Random.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/RagdollRig.h"
#include "game/characters/StickFigurePose.h"
#include "game/content/CharacterFactory.h"
#include "game/shop/SkinLook.h"

namespace character_test {

constexpr float kFrame = 1.0f / 60.0f;

/// The default skin's look: white figure, dark limbs, no accessory.
inline SkinLook Stickman() {
    SkinLook look;
    look.body = glm::vec4(0.9f, 0.9f, 0.9f, 1.0f);
    look.head = glm::vec4(0.9f, 0.9f, 0.9f, 1.0f);
    look.limbs = glm::vec4(0.02f, 0.02f, 0.02f, 1.0f);
    look.accent = glm::vec4(1.0f, 0.15f, 0.05f, 1.0f);
    return look;
}

/// A chunky, short figure with a big head and a crown.
inline SkinLook King() {
    SkinLook look;
    look.body = glm::vec4(0.6f, 0.05f, 0.1f, 1.0f);
    look.head = glm::vec4(0.95f, 0.75f, 0.6f, 1.0f);
    look.limbs = glm::vec4(0.3f, 0.02f, 0.05f, 1.0f);
    look.accent = glm::vec4(1.0f, 0.8f, 0.1f, 1.0f);
    look.height = 0.9f;
    look.girth = 1.4f;
    look.headSize = 1.3f;
    look.accessory = "crown";
    return look;
}

/// The first node named `name` at or below `root`, or null.
inline tf::Transform* Find(tf::Transform& root, const std::string& name) {
    for (tf::Transform* t : CharacterFactory::Nodes(root))
        if (t->gameObject().name() == name) return t;
    return nullptr;
}

/// Fastest speed among `bodies`, world units per second.
inline float FastestSpeed(const std::vector<tf::RigidBody*>& bodies) {
    float fastest = 0.0f;
    for (const tf::RigidBody* b : bodies)
        fastest = std::max(fastest, glm::length(b->velocity()));
    return fastest;
}

/// Largest distance of a ragdoll bone from its standing place under its parent bone, world
/// units: how far the joints have come apart.
inline float WidestJointGap(const RagdollRig& rig) {
    float widest = 0.0f;
    for (const RagdollRig::Bone& b : rig.bones)
        if (b.body != rig.mainBody)
            widest = std::max(widest, glm::distance(b.node->localPosition(), b.restPosition));
    return widest;
}

/// Bend of a hinge-like bone about its local x axis, degrees.
inline float BendDegrees(const tf::Transform& bone) {
    glm::quat q = bone.localRotation();
    if (q.w < 0.0f) q = -q;
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

/// A scene with physics, a static floor and the usual stepping.
class CharacterScene : public ::testing::Test {
  protected:
    tf::Scene scene;
    tf::PhysicsWorld& world = scene.System<tf::PhysicsWorld>();

    void SetUp() override { tf::Random::InitState(7); }

    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            scene.Frame(kFrame);
    }

    /// A static box.
    tf::GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        tf::GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<tf::BoxCollider>(size);
        return o;
    }

    /// A wide static slab whose top is at y = 0.
    tf::GameObject& Floor() {
        return Box("floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(30.0f, 1.0f, 30.0f));
    }

    CharacterMovement& Player(const SkinLook& look, const glm::vec3& at) {
        tf::GameObject& o =
            CharacterFactory::PlayerTemplate("stickman", look).Instantiate(scene, at, glm::quat(1, 0, 0, 0));
        return *o.GetComponent<CharacterMovement>();
    }
};

}  // namespace character_test
