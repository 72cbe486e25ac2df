// Drawing the interface of level 1 at 540x960 into an offscreen GLES3 framebuffer: UiRenderer::Draw
// plus glFinish over a cleared picture, so the software rasteriser's work on the interface alone is
// inside the measurement. The menu (the level caption, the progress strip, the buttons, "TAP TO
// PLAY") and the tutorial in play (its texts, the rivals left, the pause button), the banner under both.
// Run pinned to two cores for the phone-like figure:
//   LP_NUM_THREADS=2 taskset -c 0,1 ./bench_ui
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

#include "bench/BenchOffscreen.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/persistence/Utils.h"
#include "game/services/AdCardNetwork.h"
#include "game/services/MasterControl.h"
#include "game/ui/GameShapes.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = BenchOffscreen::kWidth, kHeight = BenchOffscreen::kHeight;

// The argument: 0 the menu, 1 the tutorial in play (tapped into play, the player left standing).
void BM_UiDrawLevel1(benchmark::State& state) {
    BenchOffscreen gl;
    if (!gl.Open(false)) {
        state.SkipWithError("no offscreen GLES3 context");
        return;
    }
    const bool inPlay = state.range(0) == 1;
    tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
    const auto dir = std::filesystem::temp_directory_path() / "tilefall-bench-ui";
    std::filesystem::remove_all(dir);
    tf::PreferenceStore::Open(dir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    tf::Random::InitState(1);
    double clock = 0.0;
    {
        MasterControl services(std::make_unique<AdCardNetwork>(), false);
        services.SetClock([&clock] { return clock; });
        services.Init();
        Utils::set_pLevel(1);

        tf::FontLibrary fonts;
        tf::TextureCache textures(fonts);
        tf::UiRenderer renderer(textures, fonts);
        tf::GameShapes::AddTo(renderer.shapes());
        auto scene = std::make_unique<tf::Scene>("Gameplay");
        scene->MakeActive();
        GameplayRefs refs = BuildGameplayScene(*scene, GameplayOptions{});
        for (tf::Canvas* canvas : scene->FindAll<tf::Canvas>(true))
            if (canvas->isRootCanvas()) canvas->SetScreenSize({kWidth, kHeight});
        const auto step = [&] {
            scene->Frame(kFrame);
            services.Tick(kFrame);
            clock += kFrame;
        };
        // The menu is up by 4 s; a tap on the joystick's area starts the tutorial.
        for (int f = 0; f < 60 * 4; ++f)
            step();
        if (inPlay) {
            auto& input = scene->System<tf::UiInput>();
            const glm::vec2 tap(kWidth * 0.5f, kHeight * 0.27f);
            input.PointerMove(tap);
            input.PointerDown(tap);
            step();
            input.PointerUp(tap);
            for (int f = 0; f < 60 * 3; ++f)
                step();
        }
        const auto draw = [&] {
            glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
            glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glFinish();
        };
        std::vector<double> ms;
        for (auto _ : state) {
            state.PauseTiming();
            step();
            draw();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            renderer.Draw(*scene, glm::ivec2(kWidth, kHeight));
            glFinish();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        gl.Save(inPlay ? "/tmp/tilefall-ui-play.png" : "/tmp/tilefall-ui-menu.png");
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        }
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["shaded_pixels"] = renderer.stats().shadedPixels;
        state.counters["in_play"] = RoundInPlay(refs.gameManager->state) ? 1.0 : 0.0;
        scene.reset();
    }
    tf::PreferenceStore::Close();
    std::filesystem::remove_all(dir);
    tf::Log::SetSink({});
    gl.Close();
}
BENCHMARK(BM_UiDrawLevel1)->Unit(benchmark::kMillisecond)->Iterations(400)->Arg(0)->Arg(1);
}  // namespace

BENCHMARK_MAIN();
