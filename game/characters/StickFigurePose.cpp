#include "game/characters/StickFigurePose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace {

constexpr float kTau = 6.28318530718f;
/// Breaths per second of the idle figure.
constexpr float kBreathRate = 0.3f;
/// Waves per second of the raised arms in the victory pose.
constexpr float kWaveRate = 1.5f;
/// Bounces per second of the knees in the victory pose.
constexpr float kBounceRate = 2.0f;

glm::quat Rx(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
}
glm::quat Ry(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}
glm::quat Rz(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

/// The rest abduction of an arm: its rest rotation's angle about z, degrees.
float RestRoll(const glm::quat& rest) {
    return glm::degrees(2.0f * std::atan2(rest.z, rest.w));
}

}  // namespace

void StickFigurePose::Awake() {
    for (std::size_t i = 0; i < kBoneCount; ++i)
        rest_[i] = bones[i] ? bones[i]->localRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (animator) {
        // A handle, so the hook stays harmless should this component go before its animator.
        tf::Handle<StickFigurePose> self(this);
        animator->onPose = [self](const tf::Animator& source) {
            if (StickFigurePose* pose = self.get()) pose->ApplyPose(source);
        };
    }
}

void StickFigurePose::OnDestroy() {
    if (animator && animator->IsLive()) animator->onPose = nullptr;
}

void StickFigurePose::ApplyPose(const tf::Animator& source) {
    const double now = source.time();
    const float dt = hasLastTime_ ? static_cast<float>(std::max(0.0, now - lastTime_)) : 0.0f;
    lastTime_ = now;
    hasLastTime_ = true;

    const float v = std::clamp(source.GetFloat("velocity"), 0.0f, 1.0f);
    // The stride rate follows the speed, so the phase is summed rather than taken from the clock.
    runPhase_ += static_cast<double>(dt * (cyclesAtWalk + (cyclesAtRun - cyclesAtWalk) * v));
    const float step = kTau * static_cast<float>(runPhase_ - std::floor(runPhase_));
    const float t = static_cast<float>(now);

    const float winTarget = source.GetBool("win") ? 1.0f : 0.0f;
    const float blendStep = winBlendSeconds > 0.0f ? dt / winBlendSeconds : 1.0f;
    winWeight_ = winTarget > winWeight_ ? std::min(winTarget, winWeight_ + blendStep)
                                        : std::max(winTarget, winWeight_ - blendStep);
    const float w = winWeight_ * winWeight_ * (3.0f - 2.0f * winWeight_);

    // Run and idle, as turns in each bone's parent frame on top of its rest rotation.
    const float swing = std::sin(step);
    const float breath = std::sin(kTau * kBreathRate * t) * (1.0f - v);
    const float hip = legSwing * v * swing;
    const float arm = armSwing * v * swing;
    const float kneeL = v * (10.0f + 45.0f * std::max(0.0f, std::sin(step + 1.2f)));
    const float kneeR = v * (10.0f + 45.0f * std::max(0.0f, std::sin(step + 1.2f + kTau * 0.5f)));
    const float elbow = 15.0f + 65.0f * v;
    const float bob = 3.0f * v * std::sin(2.0f * step);
    const float sway = 2.0f * (0.5f + 0.5f * breath);

    std::array<glm::quat, kBoneCount> run;
    // Positive turns about x pitch a bone's far end forward for the torso and back for a hanging
    // limb: a thigh goes forward with a negative turn, a shin folds back with a positive one.
    run[Pelvis] = Ry(-6.0f * v * swing);
    run[Chest] = Rx(8.0f * v + bob + 1.5f * breath) * Ry(10.0f * v * swing);
    run[Head] = Rx(-6.0f * v - 1.0f * breath);
    run[UpperArmL] = Rx(arm) * Rz(-sway);
    run[UpperArmR] = Rx(-arm) * Rz(sway);
    run[LowerArmL] = Rx(-elbow);
    run[LowerArmR] = Rx(-elbow);
    run[UpperLegL] = Rx(-hip);
    run[UpperLegR] = Rx(hip);
    run[LowerLegL] = Rx(kneeL);
    run[LowerLegR] = Rx(kneeR);

    std::array<glm::quat, kBoneCount> win = run;
    if (w > 0.0f) {
        const float wave = 12.0f * std::sin(kTau * kWaveRate * t);
        const float bounce = 8.0f + 8.0f * std::sin(kTau * kBounceRate * t);
        // Arms straight up, less their rest spread, so the raise is the same for every build.
        const float raiseL = 150.0f + wave - std::abs(RestRoll(rest_[UpperArmL]));
        const float raiseR = 150.0f - wave - std::abs(RestRoll(rest_[UpperArmR]));
        win[Pelvis] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        win[Chest] = Rx(-6.0f);
        win[Head] = Rx(-12.0f);
        win[UpperArmL] = Rz(-raiseL);
        win[UpperArmR] = Rz(raiseR);
        win[LowerArmL] = Rx(-20.0f);
        win[LowerArmR] = Rx(-20.0f);
        win[UpperLegL] = Rx(-bounce * 0.5f) * Rz(-4.0f);
        win[UpperLegR] = Rx(-bounce * 0.5f) * Rz(4.0f);
        win[LowerLegL] = Rx(bounce);
        win[LowerLegR] = Rx(bounce);
    }

    for (std::size_t i = 0; i < kBoneCount; ++i) {
        if (!bones[i]) continue;
        const glm::quat turn = w > 0.0f ? glm::slerp(run[i], win[i], w) : run[i];
        bones[i]->SetLocalRotation(turn * rest_[i]);
    }
}
