/*
 * Turns uneven wall-clock time into fixed ticks and draws one picture per displayed frame. Begin
 * fits the first scene and starts the clock; each Frame then handles events, lets beforeFrame act,
 * runs the due ticks, renders and swaps. The current scene can change in beforeFrame or within a
 * tick, so it is fetched again after each and compared with lastScene_, and OnSceneChanged carries
 * the input, screen size and pause over to the new one.
 */
#include "engine/platform/App.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/InputRouter.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace tf {

App::App(Window& window, Renderer& renderer, SceneManager& scenes, InputRouter& input, Options options)
    : window_(window), renderer_(renderer), scenes_(scenes), input_(input), options_(options) {}

Viewport App::GameArea(glm::ivec2 drawable) {
    return Viewport::Column(drawable, platform::WidestGameAspect());
}

void App::ApplyScreen(Scene& scene, bool everything) {
    const glm::ivec2 drawable = window_.drawableSize();
    area_ = GameArea(drawable);
    input_.SetSizes(window_.size(), drawable, area_);
    // An area without width or height stops here, which keeps the aspect below from dividing by
    // zero.
    if (!everything || area_.size.x <= 0 || area_.size.y <= 0) return;
    const glm::vec2 size(area_.size);
    for (Canvas* canvas : scene.FindAll<Canvas>(true))
        if (canvas->isRootCanvas() && canvas->screenSize() != size) canvas->SetScreenSize(size);
    // A camera drawing into a picture keeps that picture's shape.
    for (Camera* camera : scene.FindAll<Camera>(true))
        if (camera->targetTexture.empty()) camera->aspect = size.x / size.y;
}

void App::OnSceneChanged() {
    Scene* scene = scenes_.currentScene();
    lastScene_ = scene;
    // Frame figures describe the scene being played, not the loading screen before it.
    frameTimes_.clear();
    playFrameTimes_.clear();
    input_.SetScene(scene);
    if (!scene) return;
    platform::SceneShown(scene->name());
    ApplyScreen(*scene, true);
    // A scene that arrives while the app is paused has its own clock and sound, so it must be
    // stopped as well.
    if (paused_) PauseScene(*scene, true);
}

// Saves the scene's time scale and sound pause, then puts them back: a game at scale 0.5 goes to 0
// and returns to 0.5. The saved values belong to pausedScene_ alone, so another scene keeps its
// own time scale on resume and just has its sound switched on. SetPaused ignores repeats, which
// keeps a second pause from saving 0 as the scale to restore.
void App::PauseScene(Scene& scene, bool paused) {
    AudioSystem* audio = scene.FindSystem<AudioSystem>();
    if (paused) {
        pausedScene_ = &scene;
        savedTimeScale_ = scene.clock().timeScale();
        scene.clock().SetTimeScale(0.0f);
        // The game may have paused its sound itself (its pause panel): it stays so on the way back.
        savedSoundPaused_ = audio && audio->mixer().paused();
        if (audio) audio->mixer().SetPaused(true);
    } else if (pausedScene_ == &scene) {
        scene.clock().SetTimeScale(savedTimeScale_);
        if (audio) audio->mixer().SetPaused(savedSoundPaused_);
    } else if (audio) {
        audio->mixer().SetPaused(false);
    }
}

void App::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Log::Info(paused ? "Paused: the window is in the background" : "Resumed");
    if (Scene* scene = scenes_.currentScene()) PauseScene(*scene, paused);
    // Cleared only after PauseScene, which compares against it to decide whether the saved values
    // apply.
    if (!paused) pausedScene_ = nullptr;
    // No catching up on the time spent away.
    accumulator_ = 0.0;
    last_ = std::chrono::steady_clock::now();
}

void App::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!options_.fixedStep) SetPaused(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!options_.fixedStep) SetPaused(false);
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    if (!options_.fixedStep) SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (!options_.fixedStep) SetPaused(true);
                    break;
                // Being visible again ends the idle waiting in Frame but not the pause; gaining
                // the focus lifts that.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    minimised_ = false;
                    if (!options_.fixedStep) SetPaused(false);
                    break;
                default:
                    break;
            }
            return;
        default:
            input_.HandleEvent(event);
    }
}

void App::Tick() {
    Scene* scene = scenes_.currentScene();
    if (!scene) return;
    scene->Frame(kTick);
    // Counts ticks, not scene time, so it also advances while the app is paused and the scene's
    // time scale is 0.
    gameSeconds_ += kTick;
    // In the background the services' clock stops with the game: a playing ad waits for the player.
    if (onTick && !paused_) onTick(kTick);
    // The update may replace the scene, so the local pointer isn't used after it.
    scenes_.Update();
    if (scenes_.currentScene() != lastScene_) OnSceneChanged();
}

long App::Run() {
    Begin();
    while (Frame()) {
    }
    return frames_;
}

void App::Begin() {
    OnSceneChanged();
    // Taken after the scene is set up, so that the setup time isn't owed as ticks in the first
    // frame.
    last_ = std::chrono::steady_clock::now();
}

bool App::Frame() {
    using Clock = std::chrono::steady_clock;
    if (quit_) return false;
    const Clock::time_point frameStart = Clock::now();
    SDL_Event event;
    if (minimised_ && !options_.fixedStep) {
        // Nothing to show: sleep until something happens (a browser stops calling by itself).
        if (platform::PacesFrames()) {
            while (SDL_PollEvent(&event))
                HandleEvent(event);
        } else if (SDL_WaitEventTimeout(&event, 100)) {
            // One event is handled per wait of up to 100 ms; others still queued are met by the
            // next calls, which then return without waiting.
            HandleEvent(event);
        }
        // Moves the clock along while idle, so the time spent minimised doesn't come due on
        // return.
        last_ = Clock::now();
        return !quit_;
    }
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    if (quit_) return false;
    const Clock::time_point workStart = Clock::now();

    if (beforeFrame) beforeFrame(gameSeconds_);
    if (scenes_.currentScene() != lastScene_) OnSceneChanged();
    platform::BeginFrame(window_.sdl());
    const glm::ivec2 drawable = window_.drawableSize();
    // The size is compared every frame instead of relying on a resize event.
    if (drawable != lastDrawable_) {
        lastDrawable_ = drawable;
        if (Scene* scene = scenes_.currentScene()) ApplyScreen(*scene, true);
    }

    int steps = 1;
    if (!options_.fixedStep) {
        // Whole ticks are taken from the accumulator and the remainder is kept: 0.04 s gives 2
        // ticks and leaves about 0.007 s. A frame of 0.007 s may give none and is still rendered.
        // With the default limit of 4, 0.12 s would be 7 ticks, so 4 run and the rest is dropped,
        // which stops slow frames from piling up more work.
        const double elapsed = std::min(std::chrono::duration<double>(frameStart - last_).count(), 0.25);
        accumulator_ += elapsed;
        steps = static_cast<int>(accumulator_ / kTick);
        if (steps > options_.maxStepsPerFrame) {
            steps = options_.maxStepsPerFrame;
            accumulator_ = 0.0;
        } else {
            accumulator_ -= steps * static_cast<double>(kTick);
        }
    }
    // Uses the frame's start, not the present moment, so the work done in this frame counts
    // towards the next one's ticks.
    last_ = frameStart;
    for (int i = 0; i < steps; ++i)
        Tick();

    Scene* scene = scenes_.currentScene();
    if (!scene) return false;
    renderer_.Render(*scene, drawable, area_);
    if (afterRender) afterRender(gameSeconds_);
    if (options_.measureFrames) {
        // GL may queue drawing and return early; finishing first makes the time include the
        // drawing itself. It is read before the swap, so waiting for vsync stays out.
        renderer_.Finish();
        const float ms = std::chrono::duration<float, std::milli>(Clock::now() - workStart).count();
        frameTimes_.push_back(ms);
        if (framePlays && framePlays()) playFrameTimes_.push_back(ms);
    }
    window_.Swap();
    if (frames_++ == 0) firstFrameShown_ = Clock::now();
    platform::FrameShown(frames_, gameSeconds_);

    // Without vsync the loop keeps to about 60 frames a second by itself, unless the platform
    // paces it.
    if (!window_.vsync() && !options_.fixedStep && !platform::PacesFrames()) {
        const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
        // The test keeps a negative remainder from being cast to an unsigned delay. After 10 ms of
        // work about 6.67 ms remain, cut to 6.
        if (spent < kTick) SDL_Delay(static_cast<Uint32>((kTick - spent) * 1000.0));
    }
    return !quit_;
}

}  // namespace tf
