// One 60 Hz frame of the heaviest level (6 x 6 board, the most rivals, ragdolls falling), with
// the bot playing through the joystick: fixed steps, updates, routines and tweens together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/sim/PlayerBot.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Each iteration plays one whole level, up to 60 * 45 = 2700 frames or until the game ends. The
// library times the playthrough as a whole, while micros holds one sample per frame for the
// percentiles.
void BM_HeaviestLevelFrame(benchmark::State& state) {
    tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
    const auto dir = std::filesystem::temp_directory_path() / "tilefall-bench-gameplay";
    // A run that was cut short may have left saves here, and they would change the starting state.
    std::filesystem::remove_all(dir);
    tf::PreferenceStore::Open(dir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    // Seeded once, outside the loop, so the second playthrough carries on the random sequence
    // instead of restarting it.
    tf::Random::InitState(5);
    double clock = 0.0;
    MasterControl services(std::make_unique<SimulatedAdNetwork>(), true);
    services.SetClock([&clock] { return clock; });
    services.Init();
    // Set after Init, which loads the save data, and before the loop builds any scene.
    Utils::set_pLevel(Utils::ALL_LEVEL);

    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<tf::Scene>("Gameplay");
        GameplayRefs refs = BuildGameplayScene(*scene, {});
        scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
        state.ResumeTiming();
        // Three rounds' worth of play: countdowns, sinks with falling ragdolls, rises.
        for (int f = 0; f < 60 * 45 && !refs.gameManager->IsEndGame(); ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            scene->Frame(kFrame);
            services.Tick(kFrame);
            clock += kFrame;
            // The end time is read before push_back runs, so growing the vector stays out of the
            // sample.
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        state.PauseTiming();
        // Destroyed while timing is paused, so teardown is not counted; refs points into this
        // scene and must not be used afterwards.
        scene.reset();
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["frames"] = double(micros.size());
        state.counters["median_us"] = micros[micros.size() / 2];
        // With 5400 samples the index is 5400 * 99 / 100 = 5346, which leaves 53 samples after it.
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        state.counters["max_us"] = micros.back();
    }
    tf::PreferenceStore::Close();
    std::filesystem::remove_all(dir);
    tf::Log::SetSink({});
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace

BENCHMARK_MAIN();
