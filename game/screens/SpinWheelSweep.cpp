#include "game/screens/SpinWheelSweep.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/RandomSpinWheel.h"

void SpinWheelSweep::Awake() {
    if (anim) anim->onPose = [this](const tf::Animator& a) { Pose(a.phase()); };
}

void SpinWheelSweep::OnEnable() {
    // Every show announces the zone the pointer rests in on its first moving frame.
    zone_ = -1;
}

float SpinWheelSweep::AngleAt(float phase) const {
    const float p = phase - std::floor(phase);
    // An even speed there and back, so each zone's share of the time is its share of the face.
    const float t = p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
    return -sweepDegrees + 2.0f * sweepDegrees * t;
}

int SpinWheelSweep::ZoneAt(float degrees) const {
    for (int i = 0; i < static_cast<int>(zones.size()); ++i) {
        const Zone& z = zones[i];
        const bool last = i + 1 == static_cast<int>(zones.size());
        if (degrees >= z.fromDegrees && (degrees < z.toDegrees || (last && degrees <= z.toDegrees))) return i;
    }
    return -1;
}

void SpinWheelSweep::Pose(float phase) {
    angle_ = AngleAt(phase);
    if (pointer) pointer->transform().SetLocalRotation(tf::EulerDegrees({0.0f, 0.0f, -angle_}));
    const int zone = ZoneAt(angle_);
    if (zone < 0 || zone == zone_) return;
    zone_ = zone;
    Raise(zones[zone].multiplier);
}

void SpinWheelSweep::Raise(int multiplier) const {
    if (!wheel) return;
    switch (multiplier) {
        case 2:
            wheel->X2();
            break;
        case 3:
            wheel->X3();
            break;
        case 4:
            wheel->X4();
            break;
        case 5:
            wheel->X5();
            break;
        default:
            break;
    }
}
