#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

namespace tf {

/// A multicast list of (object, method) handlers, called in subscription order.
/// A raise calls exactly the handlers subscribed when it began: one added during the raise is
/// first called by the next raise, one removed during it is still called by this one.
template <class... Args>
class Event {
  public:
    /// Adds `object`'s `method`. Subscribing the same pair twice calls it twice.
    template <class C>
    void Subscribe(C* object, void (C::*method)(Args...)) {
        handlers_.push_back({Key(object, method), [object, method](Args... a) { (object->*method)(a...); }});
    }
    /// Removes the last subscription of `object`'s `method`; nothing happens if there is none.
    template <class C>
    void Unsubscribe(C* object, void (C::*method)(Args...)) {
        const HandlerKey key = Key(object, method);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->key == key) {
                handlers_.erase(std::next(it).base());
                return;
            }
    }
    /// Calls every handler subscribed right now, in order.
    void Raise(Args... args) const {
        if (handlers_.empty()) return;
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot)
            e.call(args...);
    }
    int Count() const { return static_cast<int>(handlers_.size()); }
    void Clear() { handlers_.clear(); }

  private:
    struct HandlerKey {
        const void* object;
        std::type_index type = typeid(void);
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        bool operator==(const HandlerKey& o) const {
            return object == o.object && type == o.type && method == o.method;
        }
    };
    struct Entry {
        HandlerKey key;
        std::function<void(Args...)> call;
    };
    template <class C, class M>
    static HandlerKey Key(C* object, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
        HandlerKey k{object, typeid(C)};
        std::memcpy(k.method.data(), &method, sizeof(M));
        return k;
    }
    std::vector<Entry> handlers_;
};

}  // namespace tf
