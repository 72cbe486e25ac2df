/*
 * Adds each frame's time to scaled and unscaled totals and converts the scaled part into whole
 * physics steps, carrying the remainder over.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace tf {

void Clock::SetFixedDeltaTime(float seconds) {
    // A positive floor lets the step loop in BeginFrame use up its accumulator.
    fixedDeltaTime_ = std::max(seconds, 1e-4f);
}

void Clock::SetTimeScale(float scale) {
    timeScale_ = std::max(scale, 0.0f);
}

int Clock::BeginFrame(float unscaledSeconds) {
    unscaledSeconds = std::max(unscaledSeconds, 0.0f);
    ++frameCount_;
    unscaledDeltaTime_ = unscaledSeconds;
    unscaledTime_ += unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    time_ += deltaTime_;

    // A tiny tolerance keeps a frame of exactly one step from rounding down to zero steps.
    constexpr double kTolerance = 1e-7;
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    while (fixedAccumulator_ + kTolerance >= fixedDeltaTime_ && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    // At 1/60 per step, a one-second frame runs 8 steps and carries over one step's time, not 52.
    if (steps == kMaxFixedStepsPerFrame)
        fixedAccumulator_ = std::min(fixedAccumulator_, double(fixedDeltaTime_));
    fixedAccumulator_ = std::max(fixedAccumulator_, 0.0);
    return steps;
}

}  // namespace tf
