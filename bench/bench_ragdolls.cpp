// Cost of one 1/60 s frame with ten character ragdolls on a 6 x 6 board, falling and frozen.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/RagdollSleeper.h"
#include "game/characters/RagdollSwitch.h"
#include "game/content/CharacterFactory.h"
#include "game/core/GameManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// Frames a ragdoll falls and tumbles before it is dropped again.
constexpr int kFramesPerDrop = 90;

// The scene's round loop, idle: the characters find it as in the game (a missing singleton is
// searched for on every call, which would swamp the physics).
void MakeRoundLoop(tf::Scene& scene) {
    scene.CreateObject("GameManager").AddComponent<GameManager>().SetEnabled(false);
}

// The board: 6 x 6 static tiles of 1.8 m with 0.2 m gaps, tops at y = 0.
void MakeBoard(tf::Scene& scene) {
    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z) {
            tf::GameObject& tile = scene.CreateObject("tile");
            tile.transform().SetPosition(glm::vec3(x * 2.0f - 5.0f, -0.9f, z * 2.0f - 5.0f));
            tile.AddComponent<tf::BoxCollider>(glm::vec3(1.8f));
        }
}

SkinLook Look(int i) {
    SkinLook look;
    look.girth = 0.8f + 0.07f * static_cast<float>(i);
    look.accessory =
        std::string(SkinLook::kAccessories[static_cast<size_t>(i) % SkinLook::kAccessories.size()]);
    return look;
}

std::vector<CharacterMovement*> MakePlayers(tf::Scene& scene, float height) {
    std::vector<CharacterMovement*> players;
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 at(-4.0f + (i % 5) * 2.0f, height + 0.3f * static_cast<float>(i),
                           i < 5 ? -2.0f : 2.0f);
        tf::GameObject& o =
            CharacterFactory::PlayerTemplate("p", Look(i)).Instantiate(scene, at, glm::quat(1, 0, 0, 0));
        players.push_back(o.GetComponent<CharacterMovement>());
    }
    scene.Frame(kFrame);
    return players;
}

void BM_TenRagdollsFallingOnTheBoard(benchmark::State& state) {
    tf::Scene scene;
    MakeRoundLoop(scene);
    MakeBoard(scene);
    std::vector<CharacterMovement*> players = MakePlayers(scene, 3.0f);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % kFramesPerDrop == 0) {
            state.PauseTiming();
            for (CharacterMovement* p : players) {
                p->ResetPlayer();
                p->RagdollModeOn();
            }
            state.ResumeTiming();
        }
        scene.Frame(kFrame);
    }
    state.counters["bodies"] = scene.System<tf::PhysicsWorld>().bodyCount();
}
BENCHMARK(BM_TenRagdollsFallingOnTheBoard)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(900)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Dead and at rest in the death zone: their sleepers have turned every bone kinematic.
void BM_TenFrozenRagdollsOnTheBoard(benchmark::State& state) {
    tf::Scene scene;
    MakeRoundLoop(scene);
    MakeBoard(scene);
    tf::GameObject& zone = scene.CreateObject("DeadArea");
    zone.SetTag("DeadArea");
    zone.transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    zone.AddComponent<tf::BoxCollider>(glm::vec3(12.0f, 1.0f, 12.0f)).SetTrigger(true);
    std::vector<CharacterMovement*> players = MakePlayers(scene, 1.5f);
    for (int i = 0; i < 600; ++i)
        scene.Frame(kFrame);
    int frozen = 0;
    for (CharacterMovement* p : players)
        frozen += p->ragdollSwitch->ragdoll->GetComponent<RagdollSleeper>()->frozen() ? 1 : 0;
    if (frozen != 10) state.SkipWithError("not every ragdoll froze");
    for (auto _ : state)
        scene.Frame(kFrame);
}
BENCHMARK(BM_TenFrozenRagdollsOnTheBoard)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
