// Cost of one 1/60 s frame of the board's physics: characters and ragdolls on a board of tiles.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 6 x 6 board of kinematic 2 m tiles whose tops are at y = 0.
void MakeBoard(tf::Scene& scene) {
    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z) {
            tf::GameObject& tile = scene.CreateObject("tile");
            tile.transform().SetPosition(glm::vec3(x * 2.0f - 5.0f, -0.5f, z * 2.0f - 5.0f));
            tile.AddComponent<tf::RigidBody>(1.0f, true);
            tile.AddComponent<tf::BoxCollider>(glm::vec3(1.9f, 1.0f, 1.9f));
        }
}

// Steers its body the way a character does: a position move every physics step.
class Walker : public tf::Component {
  public:
    explicit Walker(glm::vec3 direction) : direction_(direction) {}

  protected:
    void FixedUpdate() override {
        auto* rb = GetComponent<tf::RigidBody>();
        glm::vec3 p = rb->position();
        if (std::abs(p.x) > 4.0f || std::abs(p.z) > 4.0f) direction_ = -direction_;
        rb->MovePosition(p + direction_ * 3.0f * scene().clock().fixedDeltaTime());
    }

  private:
    glm::vec3 direction_;
};

void BM_CharactersOnTiles(benchmark::State& state) {
    tf::Scene scene;
    MakeBoard(scene);
    for (int i = 0; i < 10; ++i) {
        tf::GameObject& c = scene.CreateObject("character");
        c.transform().SetPosition(glm::vec3(-4.0f + i * 0.9f, 0.05f, (i % 3) - 1.0f));
        c.AddComponent<tf::RigidBody>(60.0f).SetFreezeRotation(true);
        c.AddComponent<tf::CapsuleCollider>(0.3f, 1.7f, 1, glm::vec3(0.0f, 0.85f, 0.0f));
        c.AddComponent<Walker>(i % 2 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1));
    }
    for (int i = 0; i < 60; ++i)
        scene.Frame(kFrame);
    for (auto _ : state)
        scene.Frame(kFrame);
}
BENCHMARK(BM_CharactersOnTiles)->Unit(benchmark::kMicrosecond);

tf::GameObject& Bone(tf::Scene& scene, const char* name, tf::Transform* parent, const glm::vec3& local,
                     float length, float radius, float mass) {
    tf::GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(local);
    o.AddComponent<tf::RigidBody>(mass);
    o.AddComponent<tf::CapsuleCollider>(radius, length, 1, glm::vec3(0.0f, -length * 0.5f, 0.0f));
    return o;
}

template <class J>
J& Tie(tf::GameObject& child, tf::GameObject& parent, const glm::vec3& axis) {
    J& j = child.AddComponent<J>();
    j.SetAxis(axis);
    j.SetConnectedBody(parent.template GetComponent<tf::RigidBody>());
    return j;
}

// Eleven capsules: five hinges (spine, elbows, knees) and five cone twists (neck, shoulders, hips).
std::vector<tf::RigidBody*> MakeRagdoll(tf::Scene& scene, const glm::vec3& at) {
    tf::GameObject& pelvis = Bone(scene, "pelvis", nullptr, at, 0.3f, 0.15f, 10.0f);
    tf::GameObject& spine =
        Bone(scene, "spine", &pelvis.transform(), glm::vec3(0, 0.55f, 0), 0.5f, 0.14f, 10.0f);
    tf::GameObject& head =
        Bone(scene, "head", &spine.transform(), glm::vec3(0, 0.35f, 0), 0.25f, 0.12f, 4.0f);
    Tie<tf::HingeJoint>(spine, pelvis, glm::vec3(1, 0, 0)).SetLimits(-30.0f, 60.0f);
    Tie<tf::ConeTwistJoint>(head, spine, glm::vec3(0, -1, 0)).SetLimits(30.0f, 30.0f, 20.0f);
    for (float side : {-1.0f, 1.0f}) {
        tf::GameObject& upperArm =
            Bone(scene, "upperArm", &spine.transform(), glm::vec3(side * 0.25f, 0, 0), 0.3f, 0.06f, 2.0f);
        tf::GameObject& lowerArm =
            Bone(scene, "lowerArm", &upperArm.transform(), glm::vec3(0, -0.32f, 0), 0.3f, 0.05f, 1.5f);
        Tie<tf::ConeTwistJoint>(upperArm, spine, glm::vec3(0, -1, 0)).SetLimits(70.0f, 70.0f, 30.0f);
        Tie<tf::HingeJoint>(lowerArm, upperArm, glm::vec3(1, 0, 0)).SetLimits(-120.0f, 0.0f);
        tf::GameObject& thigh =
            Bone(scene, "thigh", &pelvis.transform(), glm::vec3(side * 0.12f, -0.2f, 0), 0.45f, 0.08f, 6.0f);
        tf::GameObject& shin =
            Bone(scene, "shin", &thigh.transform(), glm::vec3(0, -0.47f, 0), 0.45f, 0.06f, 4.0f);
        Tie<tf::ConeTwistJoint>(thigh, pelvis, glm::vec3(0, -1, 0)).SetLimits(60.0f, 30.0f, 20.0f);
        Tie<tf::HingeJoint>(shin, thigh, glm::vec3(1, 0, 0)).SetLimits(0.0f, 130.0f);
    }
    return pelvis.GetComponentsInChildren<tf::RigidBody>();
}

void BM_RagdollsAwakeOnTiles(benchmark::State& state) {
    tf::Scene scene;
    MakeBoard(scene);
    std::vector<tf::RigidBody*> bones;
    for (int i = 0; i < 10; ++i) {
        auto part = MakeRagdoll(scene, glm::vec3(-4.0f + (i % 5) * 2.0f, 1.5f, i < 5 ? -2.0f : 2.0f));
        bones.insert(bones.end(), part.begin(), part.end());
    }
    for (int i = 0; i < 30; ++i)
        scene.Frame(kFrame);
    for (auto _ : state) {
        for (tf::RigidBody* b : bones)
            b->WakeUp();
        scene.Frame(kFrame);
    }
    state.counters["bones"] = static_cast<double>(bones.size());
}
BENCHMARK(BM_RagdollsAwakeOnTiles)->Unit(benchmark::kMicrosecond);

// A board of `side` x `side` kinematic tiles built in one frame, as a level's board is, each with
// a trigger a little wider than itself, so every trigger overlaps its neighbours. Each tile that
// joins the world wakes what it touches and leaves the pairs of the ones before it: that must
// cost what it touches, not a scan of every pair the world holds (which made big boards hang).
void BM_BoardBuiltInOneFrame(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tf::Scene scene;
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z) {
                tf::GameObject& tile = scene.CreateObject("tile");
                tile.transform().SetPosition(glm::vec3(x * 2.0f, -0.5f, z * 2.0f));
                tile.AddComponent<tf::RigidBody>(1.0f, true);
                tile.AddComponent<tf::BoxCollider>(glm::vec3(1.9f, 1.0f, 1.9f));
                tf::GameObject& top = scene.CreateObject("top", &tile.transform());
                top.AddComponent<tf::BoxCollider>(glm::vec3(2.6f, 0.4f, 2.6f)).SetTrigger(true);
            }
        scene.Frame(kFrame);
    }
    state.counters["tiles"] = double(side) * side;
}
BENCHMARK(BM_BoardBuiltInOneFrame)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(20)->Arg(40)->Arg(60);

}  // namespace

BENCHMARK_MAIN();
