#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace tf {

/// A timeline of tweens, intervals and callbacks that plays as one tween. Tweens put into a
/// sequence are driven by it (their own update mode is ignored); each reads its start value when
/// its turn comes. A member's delay shifts it on the timeline; an endless member plays one loop.
/// Made by `TweenManager::CreateSequence`; build it in the frame it is made, from tweens whose
/// settings (loops, delay) are final, since each member's place on the timeline is fixed when added.
///
///     tweens.CreateSequence().Append(tf::DoScale(t, 1.2f, 0.1f)).Append(tf::DoScale(t, 1.0f, 0.1f));
class Sequence : public Tween {
  public:
    Sequence();

    /// Adds `tween` at the end of the timeline.
    Sequence& Append(Tween& tween);
    /// Adds `tween` at the same start time as the tween appended or inserted last.
    Sequence& Join(Tween& tween);
    /// Adds `tween` at `atSeconds` from the start of the timeline (the timeline grows to hold it).
    Sequence& Insert(float atSeconds, Tween& tween);
    /// Adds `seconds` of waiting at the end of the timeline.
    Sequence& AppendInterval(float seconds);
    /// Calls `callback` when the timeline reaches its current end.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Calls `callback` when the timeline reaches `atSeconds`.
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    /// Same as on Tween, returning the sequence.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetUpdate(bool ignoreTimeScale) { return Self(Tween::SetUpdate(ignoreTimeScale)); }
    Sequence& SetTarget(const void* target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetOwner(const Object* owner) { return Self(Tween::SetOwner(owner)); }
    Sequence& OnStart(std::function<void()> cb) { return Self(Tween::OnStart(std::move(cb))); }
    Sequence& OnUpdate(std::function<void()> cb) { return Self(Tween::OnUpdate(std::move(cb))); }
    Sequence& OnComplete(std::function<void()> cb) { return Self(Tween::OnComplete(std::move(cb))); }

    /// Number of tweens and callbacks on the timeline.
    int MemberCount() const { return static_cast<int>(members_.size()); }

  protected:
    void Goto(double position) override;
    void OnEnded() override;

  private:
    struct Member {
        std::shared_ptr<Tween> tween;
        double at = 0.0;      // timeline seconds at which it begins (its delay included)
        double length = 0.0;  // seconds it plays
        double shown = -1.0;  // member position last shown; -1 = not shown since it began
        bool done = false;    // reached its end in the current loop
    };
    Sequence& Self(Tween&) { return *this; }
    bool Add(double at, Tween& tween);
    /// Shows the timeline at `seconds` within one loop, walking members in the direction of travel.
    void Render(double seconds);
    /// Starts the next loop: members may complete again; a restart puts them back to their start.
    void BeginLoop(int loop);

    std::vector<Member> members_;
    double lastInsertAt_ = 0.0;
    double shownTime_ = 0.0;
    int shownLoop_ = 0;
};

}  // namespace tf
