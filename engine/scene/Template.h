#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Scene.h"

namespace tf {

/// A prepared object: a factory that builds a fresh object tree. Copying a template into the
/// scene calls the factory inside a build scope, places the result, then wakes it up, so every
/// component's Awake sees its whole tree and its fields set.
class Template {
  public:
    using Factory = std::function<GameObject&(Scene&)>;
    Template() = default;
    explicit Template(Factory factory) : factory_(std::move(factory)) {}

    explicit operator bool() const { return static_cast<bool>(factory_); }

    /// A copy under `parent` (or as a root), keeping the template's local pose.
    GameObject& Instantiate(Scene& scene, Transform* parent = nullptr) const {
        Scene::BuildScope scope(scene);
        GameObject& o = factory_(scene);
        if (parent) o.transform().SetParent(parent, false);
        return o;
    }
    /// A copy as a root at a world position and rotation.
    GameObject& Instantiate(Scene& scene, const glm::vec3& position, const glm::quat& rotation) const {
        Scene::BuildScope scope(scene);
        GameObject& o = factory_(scene);
        o.transform().SetPositionAndRotation(position, rotation);
        return o;
    }
    /// A copy under `parent` at a world position and rotation.
    GameObject& Instantiate(Scene& scene, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent) const {
        Scene::BuildScope scope(scene);
        GameObject& o = factory_(scene);
        if (parent) o.transform().SetParent(parent, false);
        o.transform().SetPositionAndRotation(position, rotation);
        return o;
    }

  private:
    Factory factory_;
};

}  // namespace tf
