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
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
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
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;

struct Offscreen {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint framebuffer = 0, buffers[2] = {0, 0};

    bool Open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window || !(context = SDL_GL_CreateContext(window))) return false;
        SDL_GL_MakeCurrent(window, context);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(2, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void Close() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (buffers[0]) glDeleteRenderbuffers(2, buffers);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Save(const std::string& path) const {
        std::vector<unsigned char> rows(size_t(kWidth) * kHeight * 4), out(rows.size());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&rows[size_t(kHeight - 1 - y) * stride], stride, &out[size_t(y) * stride]);
        tf::WritePng(path, out, kWidth, kHeight);
    }
};

void BM_WorldDrawHeaviestLevel(benchmark::State& state) {
    Offscreen gl;
    if (!gl.Open()) {
        state.SkipWithError("no offscreen GLES3 context");
        return;
    }
    tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
    const auto dir = std::filesystem::temp_directory_path() / "tilefall-bench-world";
    std::filesystem::remove_all(dir);
    tf::PreferenceStore::Open(dir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    tf::Random::InitState(5);
    double clock = 0.0;
    {
        MasterControl services(std::make_unique<SimulatedAdNetwork>(), true);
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
        glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
        renderer.Draw(*scene, {kWidth, kHeight});
        gl.Save("/tmp/tilefall-world-level100.png");

        std::vector<double> ms;
        int frame = 0, countdownFrames = 0;
        bool savedCountdown = false;
        for (auto _ : state) {
            state.PauseTiming();
            step();
            if (refs.gameManager->IsEndGame()) {
                scene = std::make_unique<tf::Scene>("Gameplay");
                refs = BuildGameplayScene(*scene, options);
                scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            renderer.Draw(*scene, {kWidth, kHeight});
            glFinish();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            countdownFrames = refs.gameManager->state == GameState::COUNTDOWN ? countdownFrames + 1 : 0;
            if (countdownFrames == 45 && !savedCountdown) {
                state.PauseTiming();
                gl.Save("/tmp/tilefall-world-countdown.png");
                savedCountdown = true;
                state.ResumeTiming();
            }
            if (++frame == 250) {
                state.PauseTiming();
                gl.Save("/tmp/tilefall-world-level100-later.png");
                state.ResumeTiming();
            }
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
            state.counters["draw_calls"] = renderer.stats().drawCalls + renderer.stats().shadowDrawCalls;
            state.counters["instances"] =
                renderer.stats().opaqueInstances + renderer.stats().transparentInstances;
        }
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
