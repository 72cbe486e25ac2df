#pragma once

#include <chrono>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Viewport.h"

union SDL_Event;

namespace tf {

class InputRouter;
class Renderer;
class Scene;
class SceneManager;
class Window;

/// The frame loop of the windowed game. Every displayed frame it polls SDL's events, steps the
/// current scene with a fixed 1/60 s tick as often as the wall clock says is due (a residual
/// accumulator, a few steps at most), lets the scene manager switch scenes, renders and swaps.
/// Losing the focus or minimising the window pauses the game (time scale 0, the scene's sound
/// paused) until it comes back, to the time scale and the sound's pause the game had set itself;
/// closing the window ends the loop. The desktop runs the loop in
/// `Run`; a browser calls `Frame` once per animation frame (`platform::RunFrames`).
class App {
  public:
    struct Options {
        /// Reproducible runs: exactly one tick per rendered frame, no wall clock, no pacing, no
        /// pause on focus loss (scripted runs and screenshots).
        bool fixedStep = false;
        /// Most ticks one frame may run; a longer stall drops the rest of the time.
        int maxStepsPerFrame = 4;
        /// Records each frame's update and render time (with a GL finish), for `frameTimes`.
        bool measureFrames = false;
    };

    /// The app drives these; all must outlive it.
    App(Window& window, Renderer& renderer, SceneManager& scenes, InputRouter& input, Options options);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Length of one tick, seconds.
    static constexpr float kTick = 1.0f / 60.0f;

    /// Called after every tick with its unscaled seconds (the services' clock), except while the
    /// app is paused in the background.
    std::function<void(float)> onTick;
    /// Called at the start of every frame, before the ticks, with the game clock (seconds of
    /// ticks since start); a scripted run injects its input here.
    std::function<void(double)> beforeFrame;
    /// Called after a frame is rendered, before the swap, with the game clock (screenshots).
    std::function<void(double)> afterRender;
    /// When measuring: whether the frame just rendered was one of play (the game's own idea of
    /// it), so its time also goes into `playFrameTimes`.
    std::function<bool()> framePlays;

    /// Runs until the window closes or `Quit` is called; returns the number of frames shown.
    /// `Begin` and then `Frame` until it says stop.
    long Run();
    /// Readies the loop for its first frame (fits the current scene to the window).
    void Begin();
    /// One frame of the loop: events, due ticks, render, swap. False once the loop is to end (the
    /// window closed, `Quit`, or no scene left). A platform that owns the loop calls it per frame.
    bool Frame();
    /// Frames shown so far.
    long frames() const { return frames_; }
    /// Ends the loop after the current frame.
    void Quit() { quit_ = true; }

    /// Handles one SDL event as the loop does (window and quit events here, input to the router).
    void HandleEvent(const SDL_Event& event);

    /// Seconds of ticks since start.
    double gameSeconds() const { return gameSeconds_; }
    /// True while the game is paused because the window is in the background.
    bool paused() const { return paused_; }
    void SetPaused(bool paused);
    /// The part of a drawable of this size that the game is drawn in, and whose size its canvases
    /// and cameras are given: the whole drawable, or the platform's portrait column of a wide one.
    static Viewport GameArea(glm::ivec2 drawable);
    /// The game's area in the window now.
    const Viewport& area() const { return area_; }
    /// Per frame update+render milliseconds of the current scene, when measured.
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    /// The same for the frames `framePlays` called play alone.
    const std::vector<float>& playFrameTimes() const { return playFrameTimes_; }
    /// Wall time at which the first frame was shown.
    std::chrono::steady_clock::time_point firstFrameShown() const { return firstFrameShown_; }

  private:
    void ApplyScreen(Scene& scene, bool everything);
    void OnSceneChanged();
    void Tick();
    void PauseScene(Scene& scene, bool paused);

    Window& window_;
    Renderer& renderer_;
    SceneManager& scenes_;
    InputRouter& input_;
    Options options_;
    bool quit_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    float savedTimeScale_ = 1.0f;
    bool savedSoundPaused_ = false;
    Scene* pausedScene_ = nullptr;
    Scene* lastScene_ = nullptr;
    glm::ivec2 lastDrawable_{0};
    Viewport area_;
    double gameSeconds_ = 0.0;
    double accumulator_ = 0.0;
    long frames_ = 0;
    std::chrono::steady_clock::time_point last_{};
    std::vector<float> frameTimes_;
    std::vector<float> playFrameTimes_;
    std::chrono::steady_clock::time_point firstFrameShown_{};
};

}  // namespace tf
