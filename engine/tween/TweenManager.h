#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRef.h"
#include "engine/tween/ValueTween.h"

namespace tf {

class Scene;

/// The scene's tween runner (`scene.System<TweenManager>()`). Each frame, after the routines, it
/// advances every tween by the frame's scaled time (unscaled for tweens with SetUpdate(true)).
/// Callbacks may create and kill tweens, the running one included; tweens made during the update
/// start with the next frame.
class TweenManager : public SceneSystem {
  public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;

    /// Tweens the value behind `getter`/`setter` to `endValue` over `duration` seconds.
    /// `target` is the key for Kill(target) and IsTweening; `owner` (may be null) is the object or
    /// component whose destruction silently kills the tween. T: float, glm::vec2/3/4, glm::quat.
    template <class T>
    Tween& To(const void* target, const Object* owner, std::function<T()> getter,
              std::function<void(const T&)> setter, T endValue, float duration) {
        auto tween =
            std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), std::move(endValue));
        Tween& base = *tween;
        base.duration_ = duration > 0.0f ? duration : 0.0f;
        base.SetTarget(target).SetOwner(owner);
        return Add(std::move(tween));
    }
    /// A tween that only waits `seconds`, for its OnComplete (or as a spacer in a sequence).
    Tween& Interval(float seconds);
    /// A new, empty sequence; it starts on the next update.
    Sequence& CreateSequence();

    /// Kills every tween and sequence whose target is `target`; with `complete` they first jump to
    /// their end and call OnComplete. Returns how many were killed.
    int Kill(const void* target, bool complete = false);
    /// Kills every tween and sequence. Returns how many were killed.
    int KillAll(bool complete = false);
    /// True when an active tween or sequence has `target` as its target.
    bool IsTweening(const void* target) const;
    /// Number of active top-level tweens and sequences (not counting members of sequences).
    int ActiveCount() const;

    /// Advances every tween by one frame: `deltaTime` scaled seconds, `unscaledDeltaTime` real ones.
    void OnAnimate(float deltaTime, float unscaledDeltaTime) override;

    /// The scene this manager runs in.
    Scene& scene() const { return scene_; }

  private:
    Tween& Add(std::shared_ptr<Tween> tween);
    /// Top-level, active, and its owner (if any) still alive.
    static bool Counts(const Tween& t);
    /// The active top-level tweens with `target` (any when `all`).
    std::vector<std::shared_ptr<Tween>> Matching(const void* target, bool all) const;

    Scene& scene_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> added_;  // made during an update; join at its end
    bool updating_ = false;
};

}  // namespace tf
