#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace tf {

class Sequence;
class TweenManager;

/// How a tween with several loops plays them.
enum class LoopType {
    Restart,  ///< every loop runs from the start value to the end value
    Yoyo,     ///< odd loops (the 2nd, 4th, ...) run backwards, end value to start value
};

/// One animation run by the scene's TweenManager: a value tween (made by `TweenManager::To` or the
/// Do... shortcuts), a callback, or a Sequence. Settings return the tween so they chain:
///
///     tf::DoScale(transform(), 1.3f, 0.3f).SetEase(tf::Ease::OutBack).OnComplete([this] { Hide(); });
///
/// The manager owns the tween and drops it once it is complete or killed, so do not keep a
/// `Tween&` past the frame: keep a TweenRef (engine/tween/TweenRef.h), which tests false then.
/// A tween begins on the manager's next update: its delay runs, then it reads its start value.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    /// Easing curve applied to each loop. OutQuad unless set (Linear for sequences).
    Tween& SetEase(Ease ease);
    /// Number of plays, 1 = once, -1 = forever (such a tween never completes); 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds to wait before the start value is read and the tween begins (once, not per loop).
    Tween& SetDelay(float seconds);
    /// true: advances by unscaled time, so it runs while the time scale is 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    /// Key that `TweenManager::Kill(target)` and `IsTweening(target)` match; any pointer.
    Tween& SetTarget(const void* target);
    /// An object or component whose destruction silently kills the tween; null for none.
    Tween& SetOwner(const Object* owner);
    /// Called once when the tween begins, after its delay, once its start value has been read.
    Tween& OnStart(std::function<void()> callback);
    /// Called after every step that moved the value.
    Tween& OnUpdate(std::function<void()> callback);
    /// Called once when the last loop ends, or on Complete / Kill(true). Not on a plain Kill.
    Tween& OnComplete(std::function<void()> callback);

    /// Stops the tween where it is; with `complete` it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end value (for endless loops: the end of a forward loop), calls OnComplete, ends.
    void Complete();
    /// Holds the tween where it is until Play.
    void Pause();
    /// Lets a paused tween run on.
    void Play();

    /// Neither complete nor killed.
    bool IsActive() const { return state_ != State::Ended; }
    /// Active and not paused.
    bool IsPlaying() const { return IsActive() && !paused_; }
    /// Has begun (its delay is over and its start value read).
    bool HasStarted() const { return state_ == State::Running; }
    /// Runs inside a Sequence, which drives it.
    bool IsSequenced() const { return sequenced_; }

    /// Length of one loop, seconds.
    float duration() const { return duration_; }
    /// Loop count as set (-1 = forever).
    int loops() const { return loops_; }
    /// How the loops play.
    LoopType loopType() const { return loopType_; }
    /// Seconds of waiting before the start.
    float delay() const { return delay_; }
    /// Easing curve of each loop.
    Ease ease() const { return ease_; }
    /// Advances by unscaled time.
    bool ignoresTimeScale() const { return ignoreTimeScale_; }
    /// Key for kill by target; may be null.
    const void* target() const { return target_; }
    /// Seconds played since the tween began, not counting the delay.
    float elapsed() const { return static_cast<float>(elapsed_); }

  protected:
    friend class Sequence;
    friend class TweenManager;

    /// Reads the start value; called once when the tween begins.
    virtual void Startup() {}
    /// Shows the tween at `position` seconds since it began (0..loops × duration; any for endless).
    /// The default maps it to the loop, applies yoyo and the ease, and calls Apply.
    virtual void Goto(double position);
    /// Writes the value at eased progress `k` (0 = start value, 1 = end value; may overshoot).
    virtual void Apply(float /*k*/) {}
    /// The tween has just ended (completed or killed).
    virtual void OnEnded() {}

    /// Length of all loops (one loop for endless ones), seconds.
    double PlayLength() const;
    /// Steps a top-level tween by `seconds` of its clock.
    void Advance(double seconds);
    /// True when the tween has an owner and the owner is gone.
    bool OwnerGone() const { return hasOwner_ && !owner_; }
    /// Marks the tween begun, reads the start value, calls OnStart.
    void Begin();
    /// Moves to the end, ends the tween and calls OnComplete.
    void Finish(double endPosition);
    void End();
    /// Splits a position into (loop, seconds within the loop).
    void MapPosition(double position, int& loop, double& inLoop) const;

    enum class State { Waiting, Running, Ended };

    Ease ease_ = kDefaultEase;
    LoopType loopType_ = LoopType::Restart;
    int loops_ = 1;
    float duration_ = 0.0f;
    float delay_ = 0.0f;
    bool ignoreTimeScale_ = false;
    bool paused_ = false;
    bool sequenced_ = false;
    bool hasOwner_ = false;
    const void* target_ = nullptr;
    Handle<const Object> owner_;
    State state_ = State::Waiting;
    double delayLeft_ = 0.0;
    double elapsed_ = 0.0;
    std::function<void()> onStart_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

}  // namespace tf
