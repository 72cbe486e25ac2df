/*
 * Changes flags and component ownership first and only then tells the scene, so the hooks it runs
 * already see the new state.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace tf {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    // Returning on an unchanged flag spares a walk over the whole subtree.
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    scene_.SyncActivation(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    scene_.OnComponentAttached(c);
}

}  // namespace tf
