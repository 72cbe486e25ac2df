#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"

namespace tf {

class Camera;

/// Owns a tree of objects and steps them through frames in the engine's fixed order:
/// input → physics steps (FixedUpdate, simulation, contacts) → Update → routines → tweens →
/// LateUpdate → deferred destroys. The most recently created scene is the active one.
class Scene {
  public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene that lookups such as singletons search, or null: the most recently created live
    /// scene, unless another one was made active since.
    static Scene* Active();
    /// Makes this scene the one lookups search (a scene switch does, after building the next scene
    /// in the background).
    void MakeActive();

    const std::string& name() const { return name_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }

    /// Creates an empty object, active, under `parent` (or as a root).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    /// Destroys at the end of this frame (`delaySeconds` 0) or once that much scaled time passed.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    /// Destroys at once: OnDisable/OnDestroy now, handles test false now, memory freed at frame end.
    void DestroyImmediate(GameObject* object);

    /// Steps one frame of `unscaledSeconds`.
    void Frame(float unscaledSeconds);

    /// First component of type T on an object active in the hierarchy, in scene order, or null.
    template <class T>
    T* FindFirstActive() const {
        for (Transform* root : roots_)
            if (T* found = FindIn<T>(root->gameObject())) return found;
        return nullptr;
    }
    /// Every component of type T in the scene, in scene order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* root : roots_) {
            auto part = root->gameObject().GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    /// First object of this name, active or not, in scene order, or null.
    GameObject* FindObject(const std::string& name) const;
    const std::vector<Transform*>& roots() const { return roots_; }

    /// The scene's service of type T, created (with `T(Scene&)`) on first use.
    template <class T>
    T& System() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<T>(*this));
        systemIndex_[typeid(T)] = systems_.size() - 1;
        return static_cast<T&>(*systems_.back());
    }
    /// The service of type T if it exists, else null.
    template <class T>
    T* FindSystem() const {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
    }

    /// While alive, new objects and components get no Awake/OnEnable; at its end the built trees
    /// wake up together, as a loaded scene or a copied template does.
    class BuildScope {
      public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Scene& scene_;
    };

    /// Number of live objects, for tests and benchmarks.
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    /// Every camera of the scene not destroyed, in creation order: the main camera is looked for
    /// every frame, and a scan of the whole tree to find it costs more than the frame's physics.
    const std::vector<Camera*>& cameras() const { return cameras_; }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    template <class T>
    static T* FindIn(const GameObject& o) {
        if (!o.activeInHierarchy()) return nullptr;
        if (T* c = o.GetComponent<T>()) return c;
        for (Transform* child : o.transform().children())
            if (T* found = FindIn<T>(child->gameObject())) return found;
        return nullptr;
    }

    void OnComponentAttached(Component& c);
    /// Brings every component under `o` in line with its active-and-enabled state.
    void SyncActivation(GameObject& o);
    void SyncComponent(Component& c, bool objectActive);
    void EnsureStarted(Component& c);
    void DestroyNow(GameObject& o);
    void FlushDestroys();
    /// The three per-frame hooks, each with its list of components.
    enum Hook { kFixedUpdate, kUpdate, kLateUpdate };
    std::vector<Component*>& HookList(Hook hook);
    static bool Runs(const Component& c, Hook hook);
    static std::vector<Component*>::iterator PlaceInOrder(std::vector<Component*>& list,
                                                          unsigned long long order);
    /// Runs `fn` on each live, active and enabled component of `hook`'s list made before the pass
    /// began, in creation order, then drops from the list those inactive or found without the hook.
    template <class Fn>
    void ForEachRunnable(Hook hook, Fn&& fn);
    /// Puts a component that became active and enabled back into the lists of the hooks it may
    /// have, in its place of the creation order.
    void JoinHookLists(Component& c);

    std::string name_;
    Clock clock_;
    RoutineScheduler routines_{clock_};
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // creation order; update order
    // The components each hook is called on, in creation order: all but those found without it
    // and those found inactive or disabled (until they are active and enabled again). A pass walks
    // the few that run, not every inactive panel, pooled effect and standing figure's limb.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    unsigned long long nextOrder_ = 1;
    // Set when a component joins a list, so a pass under way finds its place again.
    bool hookListsGrew_ = false;
    std::vector<Camera*> cameras_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, size_t> systemIndex_;
    int buildDepth_ = 0;
    std::vector<Component*> builtComponents_;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    bool componentsDirty_ = false;
};

}  // namespace tf
