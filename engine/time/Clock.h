#pragma once

namespace tf {

/// The engine clock. Advanced only by the scene's frame step, never by the wall clock.
class Clock {
  public:
    /// Scaled seconds since the scene started.
    float time() const { return static_cast<float>(time_); }
    /// Scaled seconds since the scene started, in double precision (for long waits).
    double timeAsDouble() const { return time_; }
    /// Scaled seconds of the last frame.
    float deltaTime() const { return deltaTime_; }
    /// Wall-independent seconds since start, ignoring the time scale.
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    /// Seconds of the last frame, ignoring the time scale.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Seconds of one physics step (default 1/60).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds);
    /// Multiplier of scaled time; 0 pauses physics, routines and scaled tweens. 0..any.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    /// Frames stepped so far.
    int frameCount() const { return frameCount_; }
    /// Frames per second the game asks the platform for (the headless runner ignores it).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Most physics steps one frame may run; a longer frame drops the rest (no spiral of death).
    static constexpr int kMaxFixedStepsPerFrame = 8;

    /// Starts a frame of `unscaledSeconds`; returns how many physics steps are due in it.
    int BeginFrame(float unscaledSeconds);

  private:
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    float timeScale_ = 1.0f;
    double fixedAccumulator_ = 0.0;
    int frameCount_ = 0;
    int targetFrameRate_ = -1;
};

}  // namespace tf
