#pragma once

#include <vector>

#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace tf {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

/// A behaviour attached to an object. The scene calls its hooks at fixed moments:
/// `Awake` once when the object is first active in the hierarchy, `OnEnable`/`OnDisable` on every
/// change of "active and enabled", `Start` once before the first `FixedUpdate` or `Update`,
/// `Update` each frame, `FixedUpdate` each physics step, `LateUpdate` after all updates, and
/// `OnDestroy` when destroyed (only if it was awoken).
class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;

    /// The component's own switch; a disabled component gets no updates.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const { return enabledNotified_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Starts a waiting routine owned by this component. Refused (with an error line) while the
    /// object is inactive in the hierarchy.
    void StartRoutine(Routine routine);
    /// Stops every routine this component started.
    void StopAllRoutines();

    /// Physical contact began; `collision` names the other collider and body.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    /// A trigger volume and `other` began to overlap (sent to both sides).
    virtual void OnTriggerEnter(Collider& /*other*/) {}

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // A component without its own Update, FixedUpdate or LateUpdate reaches these once; the
    // scene then stops calling them, which spares a call for every tile and limb every frame.
    virtual void Update() { runsUpdate_ = false; }
    virtual void FixedUpdate() { runsFixedUpdate_ = false; }
    virtual void LateUpdate() { runsLateUpdate_ = false; }
    virtual void OnDestroy() {}

  private:
    friend class Scene;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNotified_ = false;  // OnEnable was called and OnDisable not since
    bool started_ = false;
    bool destroyed_ = false;
    bool runsUpdate_ = true;
    bool runsFixedUpdate_ = true;
    bool runsLateUpdate_ = true;
    // Its place in the scene's creation order, and whether it stands in the scene's list of each
    // of the three per-frame hooks (FixedUpdate, Update, LateUpdate).
    unsigned long long order_ = 0;
    bool listed_[3] = {true, true, true};
};

}  // namespace tf
