// tilefall: the game in a window. Opens the save, starts the services, shows the loading screen
// and plays; a script and screenshots turn it into a reproducible, checkable run.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameOptions.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/InputRouter.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/Window.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/gl/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/SceneSnapshot.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/content/GameplayScene.h"
#include "game/content/LoadingScene.h"
#include "game/content/SkinPictures.h"
#include "game/content/SoundBank.h"
#include "game/core/Joystick.h"
#include "game/persistence/Utils.h"
#include "game/screens/BackKey.h"
#include "game/services/AdCardNetwork.h"
#include "game/services/MasterControl.h"

namespace {

// Game seconds into the loading screen when the skins' pictures start to be made.
constexpr double kWarmPicturesFrom = 0.25;

const auto kProcessStart = std::chrono::steady_clock::now();

// The keyboard's finger goes down in the lower middle of the joystick's area, where a thumb would.
std::optional<tf::InputRouter::StickPlacement> FindStick() {
    Joystick* stick = Joystick::Instance();
    if (!stick || !stick->isActiveAndEnabled()) return std::nullopt;
    const tf::RectTransform* area = stick->gameObject().GetComponent<tf::RectTransform>();
    if (!area) return std::nullopt;
    const tf::Rect r = area->GetScreenRect();
    tf::InputRouter::StickPlacement placement;
    placement.point = {r.x + r.width * 0.5f, r.y + r.height * 0.35f};
    float scale = 1.0f;
    if (tf::Canvas* canvas = area->canvas()) scale = canvas->scaleFactor();
    const float ring = stick->background ? stick->background->rect().width * 0.5f : 180.0f;
    placement.radius = ring * stick->HandleRange() * scale;
    return placement;
}

void QuietLog() {
    // The game logs every round's picks; a player's terminal only needs to hear about trouble.
    tf::Log::SetSink([](tf::LogLevel level, std::string_view line) {
        if (level == tf::LogLevel::Info) return;
        std::fprintf(stderr, "%s: %.*s\n", level == tf::LogLevel::Error ? "error" : "warning",
                     static_cast<int>(line.size()), line.data());
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<GameOptions> options = ParseGameOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "tilefall: %s\n\n%s", error.c_str(), GameUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(GameUsage(), stdout);
        return 0;
    }
    if (!options->verbose) QuietLog();

    std::optional<tf::InputScript> script;
    if (!options->scriptPath.empty()) {
        script = tf::InputScript::Load(options->scriptPath, &error);
        if (!script) {
            std::fprintf(stderr, "tilefall: %s\n", error.c_str());
            return 2;
        }
    }

    const std::optional<std::filesystem::path> dataDir = tf::DataFolder::Resolve(
        options->dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options->dataDir));
    if (dataDir) tf::PreferenceStore::Open(*dataDir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    tf::Random::InitState(options->seed);

    // The sounds take tens of milliseconds to make: a worker makes them while the window opens.
    SoundBank::StartMaking();
    MasterControl services(std::make_unique<AdCardNetwork>(), options->testBuild);
    // A reproducible run paces ads on game time, as the headless runner does.
    double tickedSeconds = 0.0;
    if (options->Deterministic()) services.SetClock([&tickedSeconds] { return tickedSeconds; });
    if (dataDir) services.SetDataFolder(*dataDir);
    services.Init();  // loads the save data first
    if (options->level > 0) Utils::set_pLevel(options->level);

    int exitCode = 0;
    {
        tf::WindowOptions windowOptions;
        windowOptions.width = options->width;
        windowOptions.height = options->height;
        windowOptions.fullscreen = options->fullscreen;
        // A reproducible run goes as fast as it can draw.
        windowOptions.vsync = !options->Deterministic();
        std::unique_ptr<tf::Window> window = tf::Window::Open(windowOptions, &error);
        if (!window) {
            std::fprintf(stderr, "tilefall: %s\n", error.c_str());
            tf::PreferenceStore::Close();
            return 1;
        }
        tf::Renderer renderer;
        // The skins' pictures are taken of their own figures, each the first time it is shown.
        tf::SceneSnapshot snapshot(renderer.world());
        const SkinPictures skinPictures(
            SkinCatalog::Load(), [&snapshot](tf::Scene& stage, const tf::Camera& camera, glm::ivec2 size,
                                             std::vector<unsigned char>& rgba) {
                tf::Bitmap picture;
                if (!snapshot.Capture(stage, camera, size, picture)) return false;
                rgba = std::move(picture.rgba);
                return true;
            });
        for (const char* prefix : SkinPictures::kPrefixes)
            renderer.textures().SetPictureMaker(
                prefix, [&skinPictures](const std::string& name, tf::Bitmap& out) {
                    const auto start = std::chrono::steady_clock::now();
                    const bool made = skinPictures.Make(name, out.width, out.height, out.rgba);
                    tf::Log::Info("Picture " + name + " made in " +
                                  std::to_string(std::chrono::duration<double, std::milli>(
                                                     std::chrono::steady_clock::now() - start)
                                                     .count()) +
                                  " ms");
                    return made;
                });
        // Sound plays through the sound card; a reproducible run keeps the null device, whose
        // playback clock is the game's.
        if (!options->Deterministic()) tf::UseSdlAudio();

        tf::SceneManager scenes;
        scenes.Register("Loading", [&window](tf::Scene& scene) {
            BuildLoadingScene(scene, glm::vec2(window->drawableSize()));
        });
        scenes.Register("Gameplay", [&window](tf::Scene& scene) {
            GameplayOptions gameplay;
            gameplay.screenSize = glm::vec2(window->drawableSize());
            BuildGameplayScene(scene, gameplay);
        });

        tf::InputRouter input;
        input.SetStickLocator(FindStick);
        input.SetBackHandler(PressBack);

        tf::App::Options appOptions;
        appOptions.fixedStep = options->Deterministic();
        appOptions.measureFrames = options->fps;
        tf::App app(*window, renderer, scenes, input, appOptions);
        app.onTick = [&](float seconds) {
            tickedSeconds += seconds;
            services.Tick(seconds);
        };
        const std::vector<std::string> warmPictures = skinPictures.ButtonPictureNames();
        size_t nextWarmPicture = 0;
        app.beforeFrame = [&](double now) {
            if (options->quitAfter >= 0.0 && now >= options->quitAfter - 1e-6) app.Quit();
            if (script)
                for (const SDL_Event& e : script->TakeDue(now))
                    app.HandleEvent(e);
            // The loading screen has time to spare: one skin picture a frame, so the shop opens
            // without making them all at once. The first is made once the loading screen is up:
            // it compiles the world's shaders, which would hold back the first frame.
            if (now >= kWarmPicturesFrom && nextWarmPicture < warmPictures.size() && scenes.currentScene() &&
                scenes.currentScene()->name() == "Loading")
                renderer.textures().Get(warmPictures[nextWarmPicture++]);
        };
        size_t nextShot = 0;
        std::sort(options->screenshots.begin(), options->screenshots.end(),
                  [](const Screenshot& a, const Screenshot& b) { return a.seconds < b.seconds; });
        app.afterRender = [&](double now) {
            while (nextShot < options->screenshots.size() &&
                   options->screenshots[nextShot].seconds <= now + 1e-6) {
                const Screenshot& shot = options->screenshots[nextShot++];
                std::vector<unsigned char> rgba;
                int w = 0, h = 0;
                if (!renderer.ReadPixels(rgba, w, h) || !tf::WritePng(shot.file, rgba, w, h)) {
                    std::fprintf(stderr, "tilefall: could not write the screenshot %s\n", shot.file.c_str());
                    exitCode = 1;
                } else if (options->verbose) {
                    std::printf("screenshot %s at %.2f s\n", shot.file.c_str(), now);
                }
            }
        };

        scenes.LoadScene("Loading");
        const long frames = app.Run();

        const double startupMs =
            frames > 0
                ? std::chrono::duration<double, std::milli>(app.firstFrameShown() - kProcessStart).count()
                : 0.0;
        tf::Log::Info("First frame shown " + std::to_string(startupMs) + " ms after start");
        if (options->fps) {
            std::vector<float> times = app.frameTimes();
            std::sort(times.begin(), times.end());
            const auto at = [&times](double q) {
                if (times.empty()) return 0.0f;
                return times[std::min(times.size() - 1, static_cast<size_t>(q * (times.size() - 1) + 0.5))];
            };
            std::printf("frames %zu median_ms %.2f p99_ms %.2f\n", times.size(), at(0.5), at(0.99));
            std::printf("first_frame_ms %.1f\n", startupMs);
        }
        if (nextShot < options->screenshots.size()) {
            std::fprintf(stderr, "tilefall: the run ended before the screenshot at %.2f s\n",
                         options->screenshots[nextShot].seconds);
            exitCode = 1;
        }
    }
    tf::PreferenceStore::Close();
    SDL_Quit();
    return exitCode;
}
