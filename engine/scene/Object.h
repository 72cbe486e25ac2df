#pragma once

#include <memory>

namespace tf {

/// Base of everything that lives in a scene and can be destroyed: objects and components.
/// Liveness is a shared token; `Handle<T>` watches it, so a handle to a destroyed thing tests false.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// True until the destruction has taken effect.
    bool IsLive() const { return life_ != nullptr; }

  protected:
    /// Ends liveness; called by the scene when the destruction takes effect.
    void EndLife() { life_.reset(); }

  private:
    template <class T>
    friend class Handle;
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
};

/// A non-owning reference to an object or component that knows whether its target still lives.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Object*>(target)->life_;
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    /// The target while it lives, else null.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !token_.expired(); }
    bool operator==(const Handle& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const char> token_;
};

/// True when `target` is a live handle (handles to destroyed things test false).
template <class T>
bool IsLive(const Handle<T>& target) {
    return static_cast<bool>(target);
}

}  // namespace tf
