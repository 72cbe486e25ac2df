/*
 * Owns the scene's tweens and steps them once per frame. OnAnimate walks tweens_ while anything
 * created by a callback waits in added_, and afterwards drops what is finished and merges the
 * newcomers. Queries and kills look at both lists, so they also work from inside a callback.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace tf {

TweenManager::TweenManager(Scene& scene) : scene_(scene) {}

TweenManager::~TweenManager() = default;

Tween& TweenManager::Add(std::shared_ptr<Tween> tween) {
    // Taken before the pointer is moved away; the tween itself stays at the same address.
    Tween& ref = *tween;
    (updating_ ? added_ : tweens_).push_back(std::move(tween));
    return ref;
}

Tween& TweenManager::Interval(float seconds) {
    auto tween = std::make_shared<Tween>();
    tween->duration_ = std::max(seconds, 0.0f);
    tween->ease_ = Ease::Linear;
    return Add(std::move(tween));
}

Sequence& TweenManager::CreateSequence() {
    auto sequence = std::make_shared<Sequence>();
    Sequence& ref = *sequence;
    Add(std::move(sequence));
    return ref;
}

bool TweenManager::Counts(const Tween& t) {
    // A tween put into a sequence remains listed until the next update clears it out, so it must
    // be filtered here.
    return !t.sequenced_ && t.IsActive() && !t.OwnerGone();
}

std::vector<std::shared_ptr<Tween>> TweenManager::Matching(const void* target, bool all) const {
    std::vector<std::shared_ptr<Tween>> out;
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list)
            if (Counts(*t) && (all || t->target_ == target)) out.push_back(t);
    return out;
}

int TweenManager::Kill(const void* target, bool complete) {
    int killed = 0;
    // A snapshot: completion callbacks may start new tweens on the same target, which live on.
    for (const auto& t : Matching(target, false)) {
        // Killing an earlier tween may have run a callback that ended this one, which then does
        // not count.
        if (!t->IsActive()) continue;
        ++killed;
        t->Kill(complete);
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    for (const auto& t : Matching(nullptr, true)) {
        if (!t->IsActive()) continue;
        ++killed;
        t->Kill(complete);
    }
    return killed;
}

bool TweenManager::IsTweening(const void* target) const {
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list)
            if (Counts(*t) && t->target_ == target) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (const auto* list : {&tweens_, &added_})
        for (const auto& t : *list)
            if (Counts(*t)) ++count;
    return count;
}

void TweenManager::OnAnimate(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];  // kept alive through its own callbacks
        // A sequence moves its own members; advancing one here as well would play it twice.
        if (tween->sequenced_ || !tween->IsActive()) continue;
        tween->Advance(tween->ignoreTimeScale_ ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    auto gone = [](const std::shared_ptr<Tween>& t) { return t->sequenced_ || !t->IsActive(); };
    // Removal waits until the walk is over, so the indices above stay valid.
    std::erase_if(tweens_, gone);
    for (auto& t : added_)
        if (!gone(t)) tweens_.push_back(std::move(t));
    added_.clear();
}

}  // namespace tf
