#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/scene/Component.h"

namespace tf {

/// Named float and bool parameters that game code sets and a pose driver reads, plus a play
/// clock. While enabled it advances each frame by scaled deltaTime × speed and then calls
/// `onPose` (in LateUpdate, after every Update); disabled, it keeps its parameters and holds.
class Animator : public Component {
  public:
    Animator() = default;

    /// Sets a float parameter, creating it.
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    /// A float parameter; 0 when never set.
    float GetFloat(const std::string& name) const;
    /// Sets a bool parameter, creating it.
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    /// A bool parameter; false when never set.
    bool GetBool(const std::string& name) const;
    /// Raises a trigger: it stays set until a pose driver consumes it or it is reset.
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    /// True once per raise of the trigger (and clears it); false when not raised.
    bool ConsumeTrigger(const std::string& name) { return triggers_.erase(name) > 0; }

    /// Play-rate multiplier, >= 0 (1 normal, 0 holds the pose).
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed > 0.0f ? speed : 0.0f; }
    /// Seconds of one cycle of the pose (a run cycle's stride, a pointer's sweep), > 0.
    float cycleLength() const { return cycleLength_; }
    void SetCycleLength(float seconds) { cycleLength_ = seconds > 0.0f ? seconds : cycleLength_; }
    /// Seconds played while enabled, scaled by speed.
    double time() const { return time_; }
    /// Cycles played: time / cycleLength; the whole part counts completed cycles.
    double normalizedTime() const { return time_ / cycleLength_; }
    /// Progress through the current cycle, 0..1.
    float phase() const;
    /// Starts the play clock over at 0 (parameters stay).
    void Rewind() { time_ = 0.0; }

    /// Sets bone rotations from the parameters and the clock; called after the clock advanced,
    /// once per frame while enabled.
    std::function<void(const Animator&)> onPose;

  protected:
    void LateUpdate() override;

  private:
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_set<std::string> triggers_;
    float speed_ = 1.0f;
    float cycleLength_ = 1.0f;
    double time_ = 0.0;
};

}  // namespace tf
