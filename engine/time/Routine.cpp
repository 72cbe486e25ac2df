/*
 * Runs coroutines by storing each one's wake condition in its promise. An awaiter writes the
 * condition on suspending, Tick compares it with the clock and resumes what is due, and a finished
 * or stopped entry gets a null handle until Compact removes it. Start takes over the handle from
 * Routine, so the scheduler then destroys the coroutine.
 */
#include "engine/time/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace tf {

// The exception ends here: the coroutine goes on to its final suspend point, and the scheduler
// cleans it up like one that finished normally.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // The promise is reused from wait to wait, so both flags are reset; a leftover nextFrame would
    // make Due compare seconds with a frame count.
    p.unscaled = false;
    p.nextFrame = false;
    p.wakeAt = p.scheduler ? p.scheduler->clock().timeAsDouble() + seconds : 0.0;
}

void WaitUnscaled::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.unscaled = true;
    p.nextFrame = false;
    p.wakeAt = p.scheduler ? double(p.scheduler->clock().unscaledTime()) + seconds : 0.0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.nextFrame = true;
    // Here wakeAt holds a frame number: suspended in frame 10, the routine is due from frame 11.
    p.wakeAt = p.scheduler ? p.scheduler->clock().frameCount() : 0;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

void RoutineScheduler::Start(const void* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    h.promise().scheduler = this;
    // The entry must exist before the first resume, so that a StopAll from inside the routine
    // finds it.
    entries_.push_back({owner, h});
    if (!Resume(h)) return;
    if (h.done()) {
        // The routine may have started others meanwhile, so find its entry again.
        for (auto& e : entries_)
            if (e.handle == h) e.handle = {};
        h.destroy();
        // Tick indexes into entries_, so shrinking the list under it would shift entries; it
        // compacts by itself at the end.
        if (!ticking_) Compact();
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    // Entries are only marked here: Tick may be iterating, so removal happens there.
    for (auto& e : entries_) {
        if (e.owner == owner && e.handle) {
            if (std::find(running_.begin(), running_.end(), e.handle) != running_.end())
                stoppedWhileRunning_.push_back(e.handle);
            else
                e.handle.destroy();
            e.handle = {};
        }
    }
    if (!ticking_) Compact();
}

int RoutineScheduler::CountOf(const void* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.owner == owner && e.handle; }));
}

bool RoutineScheduler::Due(const Entry& e) const {
    const auto& p = e.handle.promise();
    if (p.nextFrame) return clock_.frameCount() > p.wakeAt;
    // A one-frame grace keeps float sums of frame times from ending a wait a frame late.
    constexpr double kTolerance = 1e-6;
    const double now = p.unscaled ? double(clock_.unscaledTime()) : clock_.timeAsDouble();
    return now + kTolerance >= p.wakeAt;
}

void RoutineScheduler::Tick() {
    ticking_ = true;
    // Routines started during this step wait for the next one.
    const size_t count = entries_.size();
    // Indexing survives a reallocation of entries_ when a resumed routine starts another; an
    // iterator would not.
    for (size_t i = 0; i < count; ++i) {
        if (!entries_[i].handle || !Due(entries_[i])) continue;
        Routine::Handle h = entries_[i].handle;
        // False means the coroutine is already destroyed, so h must not be touched again, not even
        // by done().
        if (!Resume(h)) continue;
        // The resumed routine may have stopped others or added entries.
        if (entries_[i].handle && h.done()) {
            h.destroy();
            entries_[i].handle = {};
        }
    }
    ticking_ = false;
    Compact();
}

bool RoutineScheduler::Resume(Routine::Handle h) {
    running_.push_back(h);
    h.resume();
    running_.pop_back();
    // StopAll nulled the entry but left the coroutine alive because it was running; now that it
    // has suspended or finished, it can be destroyed.
    auto it = std::find(stoppedWhileRunning_.begin(), stoppedWhileRunning_.end(), h);
    if (it == stoppedWhileRunning_.end()) return true;
    stoppedWhileRunning_.erase(it);
    h.destroy();
    return false;
}

void RoutineScheduler::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}

}  // namespace tf
