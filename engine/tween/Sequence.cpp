/*
 * Plays a set of tweens along one timeline that itself behaves as a tween. Add fixes each member's
 * start and length while the sequence is still waiting. Once it runs, the inherited stepping calls
 * Goto, which plays out any loops passed since the last step and then has Render move the members
 * directly, bypassing their own Advance. shownTime_ gives the direction of travel, shownLoop_ the
 * loop last entered. A callback may end the sequence at any point, so activity is checked again
 * after each one.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace tf {

Sequence::Sequence() {
    // This ease warps the whole timeline on top of the members' own curves; the inherited OutQuad
    // would already be at 75% of it at half time.
    ease_ = Ease::Linear;
}

bool Sequence::Add(double at, Tween& tween) {
    // Refusing late members also keeps members_ from reallocating while Render holds a reference
    // into it.
    if (state_ != State::Waiting) {
        Log::Warning("Sequence: cannot add to a sequence that has already begun");
        return false;
    }
    if (&tween == this || tween.sequenced_ || tween.state_ != State::Waiting) {
        Log::Warning("Sequence: a tween can join one sequence, before it begins");
        return false;
    }
    tween.sequenced_ = true;
    // An endless tween at exactly its length would map to the start of a second loop; a count of 1
    // makes it hold its end.
    if (tween.loops_ < 0) tween.loops_ = 1;
    Member m;
    m.tween = tween.shared_from_this();
    // The delay moves the member but not the anchor for Join: at 2 with a delay of 0.5 and a
    // length of 1, it starts at 2.5, the timeline grows to 3.5 and lastInsertAt_ is 2.
    m.at = std::max(at, 0.0) + tween.delay_;
    m.length = tween.PlayLength();
    duration_ = std::max<float>(duration_, static_cast<float>(m.at + m.length));
    lastInsertAt_ = std::max(at, 0.0);
    members_.push_back(std::move(m));
    return true;
}

Sequence& Sequence::Append(Tween& tween) {
    Add(duration_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    const double at = lastInsertAt_;
    Add(at, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween& tween) {
    Add(atSeconds, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (state_ != State::Waiting) {
        Log::Warning("Sequence: cannot add to a sequence that has already begun");
        return *this;
    }
    duration_ += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration_, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    // A callback is a tween of zero length, so Render completes it as soon as forward travel
    // reaches its time.
    auto call = std::make_shared<Tween>();
    call->OnComplete(std::move(callback));
    const double keep = lastInsertAt_;  // a callback is no anchor for Join
    Add(atSeconds, *call);
    lastInsertAt_ = keep;
    return *this;
}

// With 2-second loops, a step from loop 0 to position 5 renders the end of loops 0 and 1, enters
// loop 2 and then shows 1 second into it.
void Sequence::Goto(double position) {
    int loop = 0;
    double inLoop = 0.0;
    MapPosition(position, loop, inLoop);
    // Loops passed over in one step are played out one by one, so every member and callback
    // sees each loop; a huge jump of an endless sequence skips ahead keeping the direction.
    if (loops_ < 0 && loop - shownLoop_ > 64) shownLoop_ = loop - 64;
    while (shownLoop_ < loop) {
        const bool back = loopType_ == LoopType::Yoyo && shownLoop_ % 2 == 1;
        Render(back ? 0.0 : duration_);
        if (!IsActive()) return;
        BeginLoop(shownLoop_ + 1);
        if (!IsActive()) return;
    }
    // A timeline of zero length counts as fully played, so its callbacks still run.
    float t = duration_ > 0.0f ? static_cast<float>(inLoop / duration_) : 1.0f;
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    Render(static_cast<double>(EaseValue(ease_, t)) * duration_);
}

void Sequence::BeginLoop(int loop) {
    shownLoop_ = loop;
    for (Member& m : members_)
        m.done = false;
    if (loopType_ == LoopType::Restart) Render(0.0);
}

void Sequence::Render(double seconds) {
    // Equal times count as forward; otherwise the first Render at 0 could not begin the members
    // placed there.
    const bool forward = seconds >= shownTime_;
    shownTime_ = seconds;
    const int count = static_cast<int>(members_.size());
    // Later members are shown last going forwards and first going backwards, so that where two
    // animate the same value the one in force at that time wins.
    for (int step = 0; step < count; ++step) {
        Member& m = members_[forward ? step : count - 1 - step];
        Tween& tween = *m.tween;
        if (!tween.IsActive()) continue;
        if (tween.OwnerGone()) {
            tween.End();
            continue;
        }
        const double local = seconds - m.at;
        const double clamped = std::clamp(local, 0.0, m.length);
        if (!tween.HasStarted()) {
            // A member begins only when forward travel reaches it, so it reads its start value
            // after earlier members have moved things.
            if (!forward || local < 0.0) continue;
            tween.Begin();
            if (!IsActive()) return;
            if (!tween.IsActive() || tween.OwnerGone()) continue;
        }
        // A member resting at either end is not written again, so it does not overwrite another
        // one animating the same value. The initial -1 lets the first position through, even 0.
        if (clamped != m.shown) {
            m.shown = clamped;
            tween.elapsed_ = clamped;
            tween.Goto(clamped);
            if (!IsActive()) return;
            if (tween.onUpdate_) {
                auto callback = tween.onUpdate_;
                callback();
                if (!IsActive()) return;
            }
        }
        if (forward && !m.done && local >= m.length) {
            // The member stays running after this, since a later loop or backward travel must
            // still be able to move it.
            m.done = true;
            if (tween.onComplete_) {
                auto callback = tween.onComplete_;
                callback();
                if (!IsActive()) return;
            }
        }
    }
}

void Sequence::OnEnded() {
    // Members end without their OnComplete here; those that already ended are left as they are.
    for (Member& m : members_)
        m.tween->End();
}

}  // namespace tf
