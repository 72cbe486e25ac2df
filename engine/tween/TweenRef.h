#pragma once

#include <memory>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace tf {

/// A weak reference to a tween or sequence that may be kept across frames: it tests false once
/// the tween is complete or killed, and never dangles.
///
///     tf::SequenceRef startSequence = tweens.CreateSequence();
///     ...
///     startSequence.Kill();  // safe whether or not it still runs
template <class T>
class BasicTweenRef {
  public:
    BasicTweenRef() = default;
    BasicTweenRef(std::nullptr_t) {}
    /// Refers to `tween`, which must have been made by a TweenManager.
    BasicTweenRef(T& tween) : ptr_(std::static_pointer_cast<T>(tween.shared_from_this())) {}

    /// The tween while it is active, else null.
    T* get() const {
        auto locked = ptr_.lock();
        return locked && locked->IsActive() ? locked.get() : nullptr;
    }
    T* operator->() const { return get(); }
    /// True while the tween is active.
    explicit operator bool() const { return get() != nullptr; }
    /// True while the tween is active.
    bool IsActive() const { return get() != nullptr; }
    /// True while the tween is active and not paused.
    bool IsPlaying() const {
        T* t = get();
        return t && t->IsPlaying();
    }
    /// Kills the tween if it is still active (see Tween::Kill); forgets it.
    void Kill(bool complete = false) {
        if (T* t = get()) t->Kill(complete);
        ptr_.reset();
    }
    /// Completes the tween if it is still active; forgets it.
    void Complete() { Kill(true); }
    /// Forgets the tween without touching it.
    void Reset() { ptr_.reset(); }

  private:
    std::weak_ptr<T> ptr_;
};

using TweenRef = BasicTweenRef<Tween>;
using SequenceRef = BasicTweenRef<Sequence>;

}  // namespace tf
