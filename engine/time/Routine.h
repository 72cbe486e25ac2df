#pragma once

#include <memory>
#include <vector>

// Coroutines are std's since C++20; the browser build's standard library (libc++ 13) still has
// them under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tf::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace tf::coro
#else
#include <experimental/coroutine>
namespace tf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace tf::coro
#endif

namespace tf {

class Clock;
class RoutineScheduler;

/// A waiting routine: a coroutine that a component starts and that waits with `co_await`.
///
///     Routine GameManager::WaitWin() { co_await Wait(1.0f); WinGame(false); }
///     StartRoutine(WaitWin());
///
/// It runs at once up to its first wait. It dies with its owner: when the owning component is
/// destroyed or its object deactivated, or on `StopAllRoutines`.
class Routine {
  public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        double wakeAt = 0.0;  ///< scheduler time at which the routine resumes
        bool unscaled = false;
        bool nextFrame = false;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over to whoever schedules it.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

/// `co_await Wait(seconds)`: resumes on the first frame at which `seconds` of scaled time have passed.
struct Wait {
    explicit Wait(float waitSeconds) : seconds(waitSeconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await WaitUnscaled(seconds)`: like Wait, but counts time that the time scale does not slow.
struct WaitUnscaled {
    explicit WaitUnscaled(float waitSeconds) : seconds(waitSeconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await NextFrame()`: resumes in the routine step of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Runs the routines of one scene. Owners are opaque keys (the owning component).
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` up to its first wait and keeps it if it is not finished.
    void Start(const void* owner, Routine routine);
    /// Destroys every routine of `owner`.
    void StopAll(const void* owner);
    /// Resumes every routine whose wait is over (the routine step of a frame).
    void Tick();
    /// Number of routines alive, for tests.
    int Count() const { return static_cast<int>(entries_.size()); }
    /// Number of routines of `owner` alive.
    int CountOf(const void* owner) const;

    const Clock& clock() const { return clock_; }

  private:
    struct Entry {
        const void* owner;
        Routine::Handle handle;
    };
    bool Due(const Entry& e) const;
    void Compact();
    /// Resumes `h`; returns false when the routine was stopped while it ran (it is destroyed then).
    bool Resume(Routine::Handle h);
    const Clock& clock_;
    std::vector<Entry> entries_;
    bool ticking_ = false;
    // Routines running right now (nested when one starts another); stopping one of them is
    // deferred until it suspends, since a coroutine cannot destroy itself mid-run.
    std::vector<Routine::Handle> running_;
    std::vector<Routine::Handle> stoppedWhileRunning_;
};

}  // namespace tf
