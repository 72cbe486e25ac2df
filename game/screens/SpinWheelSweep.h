#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace tf {
class Animator;
class RectTransform;
}  // namespace tf
class RandomSpinWheel;

/// The spin wheel's own animation: swings the pointer back and forth across the wheel face at an
/// even speed, driven by the wheel's animator, and raises the wheel's zone event (X2..X5) each
/// time the pointer enters a zone. While the animator is disabled the pointer holds still.
class SpinWheelSweep : public tf::Component {
  public:
    /// One zone of the face: the angles it covers, degrees clockwise from straight up (left is
    /// negative), and the multiplier of the level reward it pays (2..5).
    struct Zone {
        float fromDegrees = 0.0f;
        float toDegrees = 0.0f;
        int multiplier = 2;
    };

    RandomSpinWheel* wheel = nullptr;
    /// Its clock and enabled flag run the sweep; its cycle length is one swing there and back.
    tf::Animator* anim = nullptr;
    /// The pointer, turned about its pivot.
    tf::RectTransform* pointer = nullptr;
    /// The pointer swings from -sweepDegrees to +sweepDegrees and back, degrees (> 0).
    float sweepDegrees = 70.0f;
    /// The face, left to right: wide cheap zones at the edge, the narrow x5 near the middle.
    std::vector<Zone> zones{{-70.0f, -25.0f, 2}, {-25.0f, 5.0f, 3}, {5.0f, 25.0f, 5}, {25.0f, 70.0f, 4}};

    /// The pointer's angle at `phase` of a swing (0..1), degrees clockwise from straight up.
    float AngleAt(float phase) const;
    /// The zone at `degrees`, or -1 outside every zone.
    int ZoneAt(float degrees) const;
    /// The pointer's current angle, degrees clockwise from straight up.
    float angle() const { return angle_; }

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Pose(float phase);
    void Raise(int multiplier) const;

    float angle_ = 0.0f;
    int zone_ = -1;
};
