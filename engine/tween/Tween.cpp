/*
 * Runs one animation through its life: waiting, running, ended. Advance counts down the delay,
 * calls Begin, then moves elapsed_ on and shows the new position through Goto, which ends in
 * Apply; Finish takes over at the last loop's end. Kill and Complete can cut in from outside or
 * from a callback, so the state is tested again after user code has run. Callbacks that stay
 * installed are copied before the call, so one that replaces itself does not destroy the function
 * being executed.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tf {

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1 and 0 becomes 1, so the rest of the code can divide counts
    // into endless and at least one.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(seconds, 0.0f);
    // Once the tween has begun, a new delay is only recorded and no longer holds it back.
    if (state_ == State::Waiting) delayLeft_ = delay_;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    target_ = target;
    return *this;
}

Tween& Tween::SetOwner(const Object* owner) {
    // An empty handle alone cannot tell "never had an owner" from "the owner was destroyed"; this
    // flag does.
    hasOwner_ = owner != nullptr;
    owner_ = owner;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (complete) {
        Complete();
        return;
    }
    if (IsActive()) End();
}

void Tween::Complete() {
    // A sequence member is finished by its sequence, not on its own.
    if (!IsActive() || sequenced_) return;
    if (OwnerGone()) {
        End();
        return;
    }
    if (state_ == State::Waiting) {
        // Completing during the delay still has to read the start value and call OnStart before
        // the jump to the end.
        Begin();
        if (!IsActive()) return;
    }
    double end = PlayLength();
    if (loops_ < 0) {
        // Endless: finish the loop under way, or the next one if this one runs backwards.
        const double length = std::max<double>(duration_, 0.0);
        int loop = 0;
        double inLoop = 0.0;
        MapPosition(elapsed_, loop, inLoop);
        if (loopType_ == LoopType::Yoyo && loop % 2 == 1) ++loop;
        end = (loop + 1) * length;
    }
    Finish(end);
}

void Tween::Pause() {
    paused_ = true;
}

void Tween::Play() {
    paused_ = false;
}

double Tween::PlayLength() const {
    // Endless tweens count as one loop, which gives a sequence a finite length to place.
    return static_cast<double>(std::max(duration_, 0.0f)) * (loops_ < 0 ? 1 : loops_);
}

void Tween::MapPosition(double position, int& loop, double& inLoop) const {
    const double length = duration_;
    if (length <= 0.0) {
        // With no length, the last loop is chosen so that yoyo parity still decides the final
        // value: two yoyo loops end on the start value.
        loop = loops_ < 0 ? 0 : loops_ - 1;
        inLoop = 0.0;
        return;
    }
    position = std::max(position, 0.0);
    const double whole = std::floor(position / length);
    loop = whole > 1e9 ? 1000000000 : static_cast<int>(whole);
    inLoop = position - loop * length;
    if (loops_ >= 0 && loop >= loops_) {
        // The very end belongs to the last loop, not to one after it. With 2-second loops,
        // position 4 is loop 1 at 2 seconds if there are two loops, but loop 2 at 0 seconds if
        // there are three.
        loop = loops_ - 1;
        inLoop = length;
    }
}

void Tween::Goto(double position) {
    int loop = 0;
    double inLoop = 0.0;
    MapPosition(position, loop, inLoop);
    float t = duration_ > 0.0f ? static_cast<float>(inLoop / duration_) : 1.0f;
    // Time is mirrored before easing, so a backward loop retraces the same curve.
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    Apply(EaseValue(ease_, t));
}

void Tween::Begin() {
    // Set before any callback, so OnStart already sees a started tween.
    state_ = State::Running;
    elapsed_ = 0.0;
    Startup();
    if (onStart_) {
        auto callback = onStart_;
        callback();
    }
}

void Tween::Advance(double seconds) {
    if (!IsActive() || paused_) return;
    if (OwnerGone()) {
        End();
        return;
    }
    if (state_ == State::Waiting) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0.0) return;
        // With 0.1 seconds of delay left and a step of 0.25, the tween begins 0.15 seconds in.
        seconds = -delayLeft_;  // the rest of the frame after the delay counts
        delayLeft_ = 0.0;
        Begin();
        if (!IsActive() || paused_ || OwnerGone()) return;
    }
    elapsed_ += seconds;
    if (loops_ >= 0 && elapsed_ >= PlayLength()) {
        // Passing the exact length drops the overshoot of the last step, so the final value is
        // reached precisely.
        Finish(PlayLength());
        return;
    }
    Goto(elapsed_);
    if (IsActive() && onUpdate_) {
        auto callback = onUpdate_;
        callback();
    }
}

void Tween::Finish(double endPosition) {
    elapsed_ = endPosition;
    Goto(endPosition);
    if (!IsActive()) return;
    if (onUpdate_) {
        auto callback = onUpdate_;
        callback();
        if (!IsActive()) return;
    }
    // Ended before the callback runs, so a callback that restarts or kills tweens on the same
    // target sees this one finished; the callback is moved out so it runs exactly once.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    End();
    if (callback) callback();
}

void Tween::End() {
    if (state_ == State::Ended) return;
    // Marked first, so code reached from OnEnded that calls End again returns at once.
    state_ = State::Ended;
    OnEnded();
}

}  // namespace tf
