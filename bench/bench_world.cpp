// Drawing the world of the heaviest level (6 x 6 board, the most rivals, the arena) at 540x960
// into an offscreen GLES3 framebuffer: WorldRenderer::Draw plus glFinish, so the software
// rasteriser's work is inside the measurement. Run pinned to two cores for the phone-like figure:
//   LP_NUM_THREADS=2 taskset -c 0,1 ./bench_world
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/PlayerBot.h"
#include "bench/BenchOffscreen.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/content/GameLighting.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"

namespace {
// A fixed step ties the simulation to the frame count, so a slow draw does not change which frames
// are drawn.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = BenchOffscreen::kWidth, kHeight = BenchOffscreen::kHeight;

// Each iteration advances a bot-played game by one untimed step and then times one draw of it.
// Times are also kept per frame in ms, from which the median and 99th percentile counters are
// taken after the loop.
void BM_WorldDrawHeaviestLevel(benchmark::State& state) {
    BenchOffscreen gl;
    // Leaves before the log sink, the preference store or the folder is touched, so there is
    // nothing to undo.
    if (!gl.Open(true)) {
        state.SkipWithError("no offscreen GLES3 context");
        return;
    }
    tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
    const auto dir = std::filesystem::temp_directory_path() / "tilefall-bench-world";
    // Cleared before use as well as at the end, so preferences left by a run that was cut short
    // cannot carry over into this one.
    std::filesystem::remove_all(dir);
    tf::PreferenceStore::Open(dir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    tf::Random::InitState(5);
    double clock = 0.0;
    {
        MasterControl services(std::make_unique<SimulatedAdNetwork>(), true);
        // The services read the local clock by reference, and step advances it, so their time
        // follows frames and not the wall. The variable is declared outside the block because it
        // has to outlive them.
        services.SetClock([&clock] { return clock; });
        services.Init();
        Utils::set_pLevel(Utils::ALL_LEVEL);

        tf::FontLibrary fonts;
        tf::TextureCache textures(fonts);
        tf::WorldRenderer renderer(textures);
        renderer.settings().shadowMapSize = int(state.range(0));
        renderer.lighting() = GameLighting();
        auto scene = std::make_unique<tf::Scene>("Gameplay");
        // The bot's finger works in the canvas's reference pixels; the draw takes its aspect from the
        // framebuffer.
        const GameplayOptions options;
        // refs points into the scene, so it must be filled again whenever the scene is replaced.
        GameplayRefs refs = BuildGameplayScene(*scene, options);
        scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
        const auto step = [&] {
            scene->Frame(kFrame);
            services.Tick(kFrame);
            clock += kFrame;
        };
        // Into the first countdown: the pictures are on the tiles and the rivals stand on the board.
        for (int f = 0; f < 60 * 4; ++f)
            step();
        // By now 240 steps, 4 s of game time, have run. This draw comes before the loop, so
        // whatever the renderer sets up on its first draw stays out of the timings.
        glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
        renderer.Draw(*scene, {kWidth, kHeight});
        gl.Save("/tmp/tilefall-world-level100.png");

        std::vector<double> ms;
        int frame = 0, countdownFrames = 0;
        bool savedCountdown = false;
        for (auto _ : state) {
            state.PauseTiming();
            step();
            // A finished game is replaced by a new one so that the remaining iterations still draw
            // a running level. Assigning scene destroys the old one, which leaves refs dangling
            // until the next line; the bot is bound last, to the new refs.
            if (refs.gameManager->IsEndGame()) {
                scene = std::make_unique<tf::Scene>("Gameplay");
                refs = BuildGameplayScene(*scene, options);
                scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
            state.ResumeTiming();
            // The library reports time over the whole run, so each frame is also clocked here.
            const auto t0 = std::chrono::steady_clock::now();
            renderer.Draw(*scene, {kWidth, kHeight});
            glFinish();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // Counts countdown frames in a row and drops to 0 in any other state. The picture is
            // taken at 45, which is 0.75 s of game time, and the flag stops a later countdown from
            // overwriting it.
            countdownFrames = refs.gameManager->state == GameState::COUNTDOWN ? countdownFrames + 1 : 0;
            if (countdownFrames == 45 && !savedCountdown) {
                state.PauseTiming();
                gl.Save("/tmp/tilefall-world-countdown.png");
                savedCountdown = true;
                state.ResumeTiming();
            }
            // Reached once in the 300 registered iterations; with fewer than 250 this picture is
            // not written.
            if (++frame == 250) {
                state.PauseTiming();
                gl.Save("/tmp/tilefall-world-level100-later.png");
                state.ResumeTiming();
            }
        }
        // Sorting turns an index into a rank: with 300 samples the median is ms[150] and the 99th
        // percentile is ms[297], the third slowest frame.
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
            // Read once after the loop, not averaged over the iterations.
            state.counters["draw_calls"] = renderer.stats().drawCalls + renderer.stats().shadowDrawCalls;
            state.counters["instances"] =
                renderer.stats().opaqueInstances + renderer.stats().transparentInstances;
        }
        // The scene goes first; the renderer, caches and services follow at the closing brace. The
        // block ends before gl.Close so that they are destroyed while the context is still open.
        scene.reset();
    }
    tf::PreferenceStore::Close();
    std::filesystem::remove_all(dir);
    tf::Log::SetSink({});
    gl.Close();
}
// The argument is the shadow map's size in texels (0: no shadows).
BENCHMARK(BM_WorldDrawHeaviestLevel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Arg(1024)
    ->Arg(512)
    ->Arg(0);
}  // namespace

BENCHMARK_MAIN();
