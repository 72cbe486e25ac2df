#include "GameProgram.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/log/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/InputRouter.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/SceneSnapshot.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/content/GameLighting.h"
#include "game/content/GameplayScene.h"
#include "game/content/LoadingScene.h"
#include "game/content/SkinPictures.h"
#include "game/content/SoundBank.h"
#include "game/content/WarmUpStage.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"
#include "game/persistence/Utils.h"
#include "game/screens/BackKey.h"
#include "game/services/AdCardNetwork.h"
#include "game/services/MasterControl.h"
#include "game/services/Vibrator.h"
#include "game/ui/GameShapes.h"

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

}  // namespace

struct GameProgram::Impl {
    GameOptions options;
    std::optional<tf::InputScript> script;
    std::optional<std::filesystem::path> dataDir;
    std::unique_ptr<MasterControl> services;
    // Outlives the scenes, whose audio devices write to it.
    std::unique_ptr<tf::AudioRecorder> recorder;
    // A reproducible run paces ads on game time, as the headless runner does.
    double tickedSeconds = 0.0;

    std::unique_ptr<tf::Window> window;
    std::unique_ptr<tf::Renderer> renderer;
    std::unique_ptr<tf::SceneSnapshot> snapshot;
    std::unique_ptr<const SkinPictures> skinPictures;
    std::unique_ptr<tf::SceneManager> scenes;
    std::unique_ptr<tf::InputRouter> input;
    std::unique_ptr<tf::App> app;

    std::vector<std::string> warmPictures;
    size_t nextWarmPicture = 0;
    // What play draws, drawn out of sight a piece a frame while the loading screen shows.
    std::unique_ptr<tf::Scene> warmUpScene;
    WarmUpStage warmUp;
    bool warmedUp = false;
    // What loading the driver read, given back on a worker while the first frame is made.
    std::future<void> windowPagesGivenBack;
    bool vibrationStarted = false;
    size_t nextShot = 0;
    int exitCode = 0;

    void OpenSave();
    bool OpenWindow(std::string* error);
    bool StartDrawingAndSound(std::unique_ptr<tf::FontLibrary> fonts, std::string* error);
    void MakeSkinPictures();
    void BuildScenes();
    void StartLoop();
    void BeforeFrame(double now);
    bool WarmUpNextPiece();
    void AfterRender(double now);
    void CloseWindow();
    void ReleaseLoadingPages(const char* after);
};

void GameProgram::Impl::OpenSave() {
    // The save's folder is named after the game: a new name would lose every player's save.
    dataDir = tf::DataFolder::Resolve(
        "Tilefall",
        options.dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.dataDir));
    if (dataDir) tf::PreferenceStore::Open(*dataDir);
    tf::Random::InitState(options.seed);
    services = std::make_unique<MasterControl>(std::make_unique<AdCardNetwork>(), options.testBuild);
    if (options.Deterministic()) services->SetClock([this] { return tickedSeconds; });
    if (dataDir) services->SetDataFolder(*dataDir);
    services->Init();  // loads the save data first
    if (options.level > 0) Utils::set_pLevel(options.level);
}

bool GameProgram::Impl::OpenWindow(std::string* error) {
    tf::WindowOptions windowOptions;
    windowOptions.title = "Tilefall";
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    // A reproducible run goes as fast as it can draw.
    windowOptions.vsync = !options.Deterministic();
    window = tf::Window::Open(windowOptions, error);
    return window != nullptr;
}

bool GameProgram::Impl::StartDrawingAndSound(std::unique_ptr<tf::FontLibrary> fonts, std::string* error) {
    renderer = std::make_unique<tf::Renderer>(std::move(fonts));
    tf::GameShapes::AddTo(renderer->ui().shapes());
    renderer->world().lighting() = GameLighting();
    renderer->waitsForFrameBefore = !tf::platform::PacesFrames();
    // Bars beside a window of another shape than the game's are the outline's navy.
    renderer->barColor = {0.106f, 0.106f, 0.227f};
    // Sound plays through the sound card; a reproducible run keeps the null device, whose
    // playback clock is the game's, or records by that clock.
    if (!options.Deterministic()) {
        tf::UseSdlAudio();
    } else if (!options.recordAudioPath.empty()) {
        recorder = tf::AudioRecorder::Open(options.recordAudioPath, SoundBank::kSampleRate, error);
        if (!recorder) return false;
        tf::AudioRecorder& tape = *recorder;
        tf::AudioSystem::SetDeviceFactory([&tape](tf::AudioMixer& mixer) { return tape.MakeDevice(mixer); });
    }
    return true;
}

void GameProgram::Impl::MakeSkinPictures() {
    // The skins' pictures are taken of their own figures, each the first time it is shown.
    snapshot = std::make_unique<tf::SceneSnapshot>(renderer->world());
    tf::SceneSnapshot& camera = *snapshot;
    skinPictures = std::make_unique<const SkinPictures>(
        SkinCatalog::Load(), [&camera](tf::Scene& stage, const tf::Camera& view, glm::ivec2 size,
                                       std::vector<unsigned char>& rgba) {
            tf::Bitmap picture;
            if (!camera.Capture(stage, view, size, picture)) return false;
            rgba = std::move(picture.rgba);
            return true;
        });
    const SkinPictures& pictures = *skinPictures;
    for (const char* prefix : SkinPictures::kPrefixes)
        renderer->textures().SetPictureMaker(prefix, [&pictures](const std::string& name, tf::Bitmap& out) {
            const auto start = std::chrono::steady_clock::now();
            const bool made = pictures.Make(name, out.width, out.height, out.rgba);
            tf::Log::Info("Picture " + name + " made in " +
                          std::to_string(std::chrono::duration<double, std::milli>(
                                             std::chrono::steady_clock::now() - start)
                                             .count()) +
                          " ms");
            return made;
        });
    warmPictures = pictures.ButtonPictureNames(Utils::CheckUnlockSkin);
}

void GameProgram::Impl::BuildScenes() {
    scenes = std::make_unique<tf::SceneManager>();
    tf::Window& shown = *window;
    // The scenes are built for the part of the window the game is drawn in.
    scenes->Register("Loading", [&shown](tf::Scene& scene) {
        BuildLoadingScene(scene, glm::vec2(tf::App::GameArea(shown.drawableSize()).size));
    });
    scenes->Register("Gameplay", [&shown](tf::Scene& scene) {
        GameplayOptions gameplay;
        gameplay.screenSize = glm::vec2(tf::App::GameArea(shown.drawableSize()).size);
        BuildGameplayScene(scene, gameplay);
    });
    input = std::make_unique<tf::InputRouter>();
    input->SetStickLocator(FindStick);
    input->SetBackHandler(PressBack);
}

void GameProgram::Impl::StartLoop() {
    tf::App::Options appOptions;
    appOptions.fixedStep = options.Deterministic();
    appOptions.measureFrames = options.fps;
    app = std::make_unique<tf::App>(*window, *renderer, *scenes, *input, appOptions);
    app->onTick = [this](float seconds) {
        tickedSeconds += seconds;
        services->Tick(seconds);
        if (recorder) recorder->EndTick(seconds);
    };
    app->beforeFrame = [this](double now) { BeforeFrame(now); };
    app->afterRender = [this](double now) { AfterRender(now); };
    app->framePlays = [] {
        const GameManager* game = GameManager::Instance();
        return game && RoundInPlay(game->state);
    };
    std::sort(options.screenshots.begin(), options.screenshots.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.seconds < b.seconds; });
    scenes->LoadScene("Loading");
    app->Begin();
}

void GameProgram::Impl::BeforeFrame(double now) {
    if (options.quitAfter >= 0.0 && now >= options.quitAfter - 1e-6) app->Quit();
    if (windowPagesGivenBack.valid()) windowPagesGivenBack.get();
    // Only play vibrates: the device (a game controller's rumble, found by scanning the system's
    // input devices) is looked for once loading has given back its pages, off the way to the first
    // frame and out of loading's peak of memory.
    const bool loading = scenes->currentScene() && scenes->currentScene()->name() == "Loading";
    if (!vibrationStarted && app->frames() > 0 && (!loading || nextWarmPicture == warmPictures.size())) {
        vibrationStarted = true;
        Vibrator::SetDevice(tf::platform::Vibration());
    }
    if (script)
        for (const SDL_Event& e : script->TakeDue(now))
            app->HandleEvent(e);
    // The loading screen has time to spare for one slice of work a frame: the sounds' clips where
    // there is no worker thread to make them, then the skins' pictures, so the shop opens without
    // making them all at once. The first picture is made once the loading screen is up: it
    // compiles the world's shaders, which would hold back the first frame.
    if (!scenes->currentScene() || scenes->currentScene()->name() != "Loading") return;
    if (SoundBank::MakeNextClipHere()) return;
    if (app->frames() > 0 && WarmUpNextPiece()) return;
    if (now >= kWarmPicturesFrom && nextWarmPicture < warmPictures.size()) {
        // Made for the size the screen shows them at, so they keep only the levels it reads.
        const tf::Canvas* canvas = scenes->currentScene()->FindFirstActive<tf::Canvas>();
        const float shown = SkinPictures::kShownSize * (canvas ? canvas->scaleFactor() : 1.0f);
        renderer->textures().Get(warmPictures[nextWarmPicture++], glm::vec2(shown));
        // The rest are made one at a time when first shown.
        if (nextWarmPicture == warmPictures.size()) {
            snapshot->ReleaseTarget();
            // The first screens' shaders are compiled by now: the compiler's memory, and what
            // compiling them read, are given back.
            renderer->ReleaseShaderCompiler();
            ReleaseLoadingPages("the skins' pictures made");
        }
    }
}

// One piece of the warm-up stage a frame, after the first frame is up; false once all are drawn.
bool GameProgram::Impl::WarmUpNextPiece() {
    if (warmedUp) return false;
    if (!warmUpScene) {
        warmUpScene = std::make_unique<tf::Scene>("WarmUp");
        warmUp = WarmUpStage::Build(*warmUpScene);
    }
    const tf::Camera* view = warmUp.Next();
    if (!view) {
        warmedUp = true;
        warmUp = {};
        warmUpScene.reset();
        return false;
    }
    renderer->DrawUnseen(*warmUpScene, *view, glm::ivec2(WarmUpStage::kViewPixels));
    return true;
}

void GameProgram::Impl::AfterRender(double now) {
    while (nextShot < options.screenshots.size() && options.screenshots[nextShot].seconds <= now + 1e-6) {
        const Screenshot& shot = options.screenshots[nextShot++];
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        std::string why = "the window could not be read";
        if (!renderer->ReadPixels(rgba, w, h) || !tf::WritePng(shot.file, rgba, w, h, &why)) {
            std::fprintf(stderr, "tilefall: could not write the screenshot %s: %s\n", shot.file.c_str(),
                         why.c_str());
            exitCode = 1;
        } else if (options.verbose) {
            std::printf("screenshot %s at %.2f s\n", shot.file.c_str(), now);
        }
    }
}

void GameProgram::Impl::ReleaseLoadingPages(const char* after) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t bytes = tf::platform::ReleaseLoadingPages();
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    tf::Log::Info(std::string("Loading pages given back after ") + after + ": " +
                  std::to_string(bytes / (1024 * 1024)) + " MB in " + std::to_string(int(ms + 0.5)) + " ms");
}

void GameProgram::Impl::CloseWindow() {
    app.reset();
    input.reset();
    scenes.reset();
    skinPictures.reset();
    snapshot.reset();
    renderer.reset();
    window.reset();
}

GameProgram::GameProgram(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GameProgram::~GameProgram() = default;

std::unique_ptr<GameProgram> GameProgram::Start(GameOptions options, std::string* error, int* exitCode) {
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    const std::string& assets = impl->options.assetsDir;
    std::string why;
    if (!tf::Resources::UseDataFolder(
            assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(assets), "tilefall",
            TILEFALL_DATA_DIR, &why)) {
        *error =
            assets.empty() ? why + "; name one with --assets DIR" : "--assets needs a data folder: " + why;
        *exitCode = 2;
        return nullptr;
    }
    if (!impl->options.scriptPath.empty()) {
        impl->script = tf::InputScript::Load(impl->options.scriptPath, error);
        if (!impl->script) {
            *exitCode = 2;
            return nullptr;
        }
    }
    // The sounds take tens of milliseconds to make: a worker makes them while the save and the
    // window open, where there are threads; elsewhere the game makes them when it first needs them.
    SoundBank::StartMaking(tf::platform::HasThreads());
    // The save and the fonts need no window: where there are threads a worker opens them while
    // the window and the driver are made, some 30 ms before the loading screen's first frame.
    std::unique_ptr<tf::FontLibrary> fonts;
    Impl& program = *impl;
    const auto openSaveAndFonts = [&program, &fonts] {
        program.OpenSave();
        fonts = std::make_unique<tf::FontLibrary>();
    };
    std::future<void> opening;
    if (tf::platform::HasThreads())
        opening = std::async(std::launch::async, openSaveAndFonts);
    else
        openSaveAndFonts();
    const bool windowOpened = impl->OpenWindow(error);
    if (opening.valid()) opening.get();
    if (!windowOpened || !impl->StartDrawingAndSound(std::move(fonts), error)) {
        impl.reset();
        tf::PreferenceStore::Close();
        *exitCode = 1;
        return nullptr;
    }
    // The driver and its shader compiler are loaded: what their loading read is given back before
    // the game's own memory grows, on a worker where there are threads, so the first frame does
    // not wait the 8 ms it takes. The pages are the libraries' read-only ones, which the main
    // thread may read again meanwhile but never writes.
    if (tf::platform::HasThreads())
        impl->windowPagesGivenBack =
            std::async(std::launch::async, [&program] { program.ReleaseLoadingPages("the window opened"); });
    else
        impl->ReleaseLoadingPages("the window opened");
    impl->MakeSkinPictures();
    impl->BuildScenes();
    impl->StartLoop();
    return std::unique_ptr<GameProgram>(new GameProgram(std::move(impl)));
}

bool GameProgram::Frame() {
    return impl_->app->Frame();
}

int GameProgram::Finish() {
    Impl& p = *impl_;
    const long frames = p.app->frames();
    const double startupMs =
        frames > 0
            ? std::chrono::duration<double, std::milli>(p.app->firstFrameShown() - kProcessStart).count()
            : 0.0;
    tf::Log::Info("First frame shown " + std::to_string(startupMs) + " ms after start");
    if (p.options.fps) {
        const auto sorted = [](std::vector<float> times) {
            std::sort(times.begin(), times.end());
            return times;
        };
        const auto at = [](const std::vector<float>& times, double q) {
            if (times.empty()) return 0.0f;
            return times[std::min(times.size() - 1, static_cast<size_t>(q * (times.size() - 1) + 0.5))];
        };
        // The menu and the play together first, then the frames of play alone.
        const std::vector<float> all = sorted(p.app->frameTimes()), play = sorted(p.app->playFrameTimes());
        std::printf(
            "frames %zu median_ms %.2f p99_ms %.2f play_frames %zu play_median_ms %.2f play_p99_ms %.2f\n",
            all.size(), at(all, 0.5), at(all, 0.99), play.size(), at(play, 0.5), at(play, 0.99));
        std::printf("first_frame_ms %.1f\n", startupMs);
    }
    if (p.nextShot < p.options.screenshots.size()) {
        std::fprintf(stderr, "tilefall: the run ended before the screenshot at %.2f s\n",
                     p.options.screenshots[p.nextShot].seconds);
        p.exitCode = 1;
    }
    p.CloseWindow();
    if (p.recorder) {
        tf::AudioSystem::SetDeviceFactory(nullptr);
        if (!p.recorder->Close()) {
            std::fprintf(stderr, "tilefall: could not write the sound recording %s\n",
                         p.options.recordAudioPath.c_str());
            p.exitCode = 1;
        } else if (p.options.verbose) {
            std::printf("sound recording %s: %lld frames\n", p.options.recordAudioPath.c_str(),
                        p.recorder->frames());
        }
    }
    // The vibration backend lets go of its devices while SDL is still there.
    Vibrator::SetDevice({});
    tf::PreferenceStore::Close();
    SDL_Quit();
    return p.exitCode;
}
