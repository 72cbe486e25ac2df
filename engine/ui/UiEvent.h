#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tf {

/// A widget's event (a button's click, an input field's edit) with two kinds of listeners:
/// persistent ones bound when the scene is built, and runtime ones added by game code.
/// `RemoveAllListeners` drops only the runtime ones. Invoke calls persistent listeners first,
/// then runtime ones, each in the order added; a listener added or removed during an invoke
/// takes effect from the next one.
template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    /// Binds a listener as the scene builder does; it survives `RemoveAllListeners`.
    void AddPersistentListener(Listener listener) { persistent_.push_back(std::move(listener)); }
    /// Adds a runtime listener; returns an id for `RemoveListener`.
    int AddListener(Listener listener) {
        runtime_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    /// Removes the runtime listener with this id; nothing happens for an unknown id.
    void RemoveListener(int id) {
        std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
    }
    /// Removes every runtime listener; persistent ones stay.
    void RemoveAllListeners() { runtime_.clear(); }

    /// Calls every listener: persistent first, then runtime.
    void Invoke(Args... args) const {
        const std::vector<Listener> persistent = persistent_;
        const std::vector<Entry> runtime = runtime_;
        for (const Listener& l : persistent)
            if (l) l(args...);
        for (const Entry& e : runtime)
            if (e.call) e.call(args...);
    }

    int persistentListenerCount() const { return static_cast<int>(persistent_.size()); }
    int listenerCount() const { return static_cast<int>(runtime_.size()); }

  private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Listener> persistent_;
    std::vector<Entry> runtime_;
    int nextId_ = 1;
};

}  // namespace tf
