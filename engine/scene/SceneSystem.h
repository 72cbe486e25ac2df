#pragma once

namespace tf {

class Scene;
class GameObject;

/// A per-scene service (physics, tweens, UI input, audio) that the frame step calls at its
/// fixed place in the frame order. Created on demand by `Scene::System<T>()`.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    /// Start of the frame: deliver queued input events.
    virtual void OnInput() {}
    /// After the FixedUpdates of one physics step: step the simulation, report contacts.
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    /// After the routines of a frame: advance tweens and similar animations.
    virtual void OnAnimate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    /// An object is about to be destroyed (its components already got OnDisable/OnDestroy).
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

}  // namespace tf
