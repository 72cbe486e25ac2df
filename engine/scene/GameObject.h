#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace tf {

class Scene;

/// An object in the scene tree: a transform, a name, a tag, a physics layer, an active flag and
/// components. Created and owned by a Scene.
class GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Tag compared by game code ("Enemy", "Block", "DeadArea"); empty means untagged.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    /// Physics layer index, 0..31 (names are kept by the physics layers table).
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its parents active.
    bool activeInHierarchy() const;
    /// Activates or deactivates; components below get OnEnable/OnDisable accordingly.
    void SetActive(bool active);

    /// Adds a component; Awake/OnEnable run at once if the object is active (and the scene is
    /// not in a build scope).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// First component of type T on this object, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// On this object or the nearest parent that has one; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& o = t->gameObject();
            if (!includeInactive && !o.activeInHierarchy()) continue;
            if (auto* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    /// Every component of type T on this object and below, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    template <class T>
    static void CollectInChildren(const GameObject& o, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (auto& c : o.components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : o.transform_.children())
            CollectInChildren<T>(child->gameObject(), includeInactive, out);
    }
    void Attach(std::unique_ptr<Component> component);

    Scene& scene_;
    Transform transform_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    double destroyAt_ = -1.0;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace tf
