/*
 * Keeps the object tree and drives component lifecycles. Attaching or activating leads to
 * SyncComponent, which runs Awake once and then balances OnEnable with OnDisable through
 * enabledNotified_. Frame walks one creation-ordered list per hook and runs Start just before a
 * component's first FixedUpdate or Update. Destruction has two stages: DestroyNow runs the hooks
 * and ends liveness, while the memory waits in graveyard_ until FlushDestroys has removed the raw
 * pointers from the lists. Hooks can re-enter these methods, so flags are set before hooks are
 * called.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "engine/scene/Camera.h"

namespace tf {
namespace {
// Live scenes in creation order; the last one is the active scene.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> live;
    return live;
}

// No exception from one component may end the frame for the others.
template <class Fn>
void Guarded(const char* hook, const Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of '" + c.gameObject().name() + "' threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of '" + c.gameObject().name() + "' threw");
    }
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    // Objects go first, while the systems they unregister from still exist.
    while (!roots_.empty())
        DestroyNow(roots_.back()->gameObject());
    // DestroyNow only parks objects in graveyard_. Members are destructed in reverse order of
    // declaration, so without this line systems_ would go before the parked objects do.
    graveyard_.clear();
    auto& live = LiveScenes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Scene* Scene::Active() {
    const auto& live = LiveScenes();
    return live.empty() ? nullptr : live.back();
}

void Scene::MakeActive() {
    auto& live = LiveScenes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    live.push_back(this);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    objects_.emplace(&o, std::move(owned));
    o.transform_.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&o.transform_);
    return o;
}

GameObject* Scene::FindObject(const std::string& name) const {
    // Both pushes are reversed so that the first sibling is popped first. With roots A (children
    // a1, a2) and B, the stack starts as B, A and the visits run A, a1, a2, B.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == name) return &t->gameObject();
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
    return nullptr;
}

void Scene::OnComponentAttached(Component& c) {
    // Rising numbers mean that appending keeps the hook lists sorted, which PlaceInOrder's binary
    // search and the early break in ForEachRunnable rely on.
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    fixedUpdaters_.push_back(&c);
    updaters_.push_back(&c);
    lateUpdaters_.push_back(&c);
    if (auto* camera = dynamic_cast<Camera*>(&c)) cameras_.push_back(camera);
    if (buildDepth_ > 0) {
        builtComponents_.push_back(&c);
        return;
    }
    SyncComponent(c, c.gameObject().activeInHierarchy());
}

void Scene::SyncComponent(Component& c, bool objectActive) {
    if (c.destroyed_ || buildDepth_ > 0) return;
    if (objectActive && !c.awoken_) {
        // Set before the call, so an Awake that toggles its own object and comes back here does
        // not run twice.
        c.awoken_ = true;
        Guarded("Awake", c, [&] { c.Awake(); });
        if (c.destroyed_) return;
        // Awake may have switched its object or a parent off, so the caller's value can be stale.
        objectActive = c.gameObject().activeInHierarchy();
    }
    const bool should = objectActive && c.enabled_ && !c.gameObject().destroyed_;
    if (should && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        JoinHookLists(c);
        Guarded("OnEnable", c, [&] { c.OnEnable(); });
    } else if (!should && c.enabledNotified_) {
        c.enabledNotified_ = false;
        Guarded("OnDisable", c, [&] { c.OnDisable(); });
    }
    // Routines stop when the object is inactive; merely disabling a component on an active object
    // leaves its routines running here.
    if (!objectActive) routines_.StopAll(&c);
}

void Scene::SyncActivation(GameObject& o) {
    if (buildDepth_ > 0 || o.destroyed_) return;
    // Indices, not iterators: hooks may add components or children.
    for (size_t i = 0; i < o.components_.size(); ++i)
        SyncComponent(*o.components_[i], o.activeInHierarchy());
    // A copy, since hooks may add or destroy children. A destroyed child stays in graveyard_ until
    // the flush, so its pointer still works and the call returns at once.
    const std::vector<Transform*> children = o.transform_.children_;
    for (Transform* child : children)
        SyncActivation(child->gameObject());
}

void Scene::EnsureStarted(Component& c) {
    if (c.started_) return;
    c.started_ = true;
    Guarded("Start", c, [&] { c.Start(); });
}

std::vector<Component*>& Scene::HookList(Hook hook) {
    return hook == kFixedUpdate ? fixedUpdaters_ : hook == kUpdate ? updaters_ : lateUpdaters_;
}

bool Scene::Runs(const Component& c, Hook hook) {
    return hook == kFixedUpdate ? c.runsFixedUpdate_ : hook == kUpdate ? c.runsUpdate_ : c.runsLateUpdate_;
}

// Where a component made `order`-th stands, or would stand, in a list kept in creation order.
std::vector<Component*>::iterator Scene::PlaceInOrder(std::vector<Component*>& list,
                                                      unsigned long long order) {
    return std::lower_bound(list.begin(), list.end(), order,
                            [](const Component* x, unsigned long long o) { return x->order_ < o; });
}

void Scene::JoinHookLists(Component& c) {
    for (Hook hook : {kFixedUpdate, kUpdate, kLateUpdate}) {
        if (c.listed_[hook] || !Runs(c, hook)) continue;
        std::vector<Component*>& list = HookList(hook);
        list.insert(PlaceInOrder(list, c.order_), &c);
        c.listed_[hook] = true;
        hookListsGrew_ = true;
    }
}

template <class Fn>
void Scene::ForEachRunnable(Hook hook, Fn&& fn) {
    std::vector<Component*>& list = HookList(hook);
    // Components added during this pass wait for the next one.
    const unsigned long long newest = nextOrder_;
    bool prune = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->order_ >= newest) break;
        if (c->destroyed_) continue;
        if (!c->enabledNotified_) {
            prune = true;
            continue;
        }
        // Suppose orders 3 and 7 are listed and 7, at index 1, enables 5. The list becomes 3, 5,
        // 7, and without the new search the next index, 2, would call 7 a second time. 5 waits for
        // the next pass.
        hookListsGrew_ = false;
        fn(*c);
        prune = prune || !Runs(*c, hook);
        // One enabled by this call may have joined before it: find this one's place again.
        if (hookListsGrew_) i = static_cast<size_t>(PlaceInOrder(list, c->order_) - list.begin());
    }
    // A component found without the hook is never called for it again, and an inactive one not
    // until it is active again (it joins then): skipping them is the same.
    if (prune)
        std::erase_if(list, [&](Component* c) {
            const bool out = !c->destroyed_ && (!c->enabledNotified_ || !Runs(*c, hook));
            if (out) c->listed_[hook] = false;
            return out;
        });
}

void Scene::Frame(float unscaledSeconds) {
    const int steps = clock_.BeginFrame(unscaledSeconds);
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnInput();

    for (int s = 0; s < steps; ++s) {
        ForEachRunnable(kFixedUpdate, [&](Component& c) {
            EnsureStarted(c);
            // Checked again because Start may have disabled the component or deactivated its
            // object.
            if (c.enabledNotified_ && c.runsFixedUpdate_) Guarded("FixedUpdate", c, [&] { c.FixedUpdate(); });
        });
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->OnFixedStep(clock_.fixedDeltaTime());
    }

    ForEachRunnable(kUpdate, [&](Component& c) {
        EnsureStarted(c);
        if (c.enabledNotified_ && c.runsUpdate_) Guarded("Update", c, [&] { c.Update(); });
    });
    routines_.Tick();
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnAnimate(clock_.deltaTime(), clock_.unscaledDeltaTime());
    ForEachRunnable(kLateUpdate, [&](Component& c) {
        // Nothing is started here: a component enabled too late for this frame's Update pass gets
        // no LateUpdate until a later FixedUpdate or Update pass has started it.
        if (c.started_ && c.runsLateUpdate_) Guarded("LateUpdate", c, [&] { c.LateUpdate(); });
    });
    FlushDestroys();
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyed_) return;
    if (delaySeconds > 0.0f) {
        // The handle lets a request lapse if the object dies sooner. Asked at scaled time 2.0 with
        // a delay of 1.5, it falls due at 3.5.
        delayedDestroy_.push_back({Handle<GameObject>(object), clock_.timeAsDouble() + delaySeconds});
        return;
    }
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
        pendingDestroy_.push_back(object);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object && !object->destroyed_) DestroyNow(*object);
}

// Runs OnDisable on the object's own components, then destroys the children, then runs OnDestroy,
// so children finish before their parent. Handles to a component still test true inside its own
// OnDestroy. A component that never awoke gets no OnDestroy.
void Scene::DestroyNow(GameObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            Guarded("OnDisable", c, [&] { c.OnDisable(); });
        }
        routines_.StopAll(&c);
    }
    while (!o.transform_.children_.empty())
        DestroyNow(o.transform_.children_.back()->gameObject());
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.awoken_) Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
        routines_.StopAll(&c);
        c.destroyed_ = true;
        c.EndLife();
        if (auto* camera = dynamic_cast<Camera*>(&c)) std::erase(cameras_, camera);
    }
    componentsDirty_ = true;
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnObjectDestroyed(o);

    auto& siblings = o.transform_.parent_ ? o.transform_.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o.transform_), siblings.end());
    o.transform_.parent_ = nullptr;
    o.transform_.Moved();
    o.EndLife();
    auto it = objects_.find(&o);
    if (it != objects_.end()) {
        // Ownership moves here instead of ending, since the hook lists, a pass under way or a
        // batch of destroys may still hold raw pointers.
        graveyard_.push_back(std::move(it->second));
        objects_.erase(it);
    }
}

void Scene::FlushDestroys() {
    // The margin below absorbs rounding in the clock's time: a request due at 3.5 is taken at
    // 3.4999995. It joins pendingDestroy_ and so goes in this same flush.
    const double now = clock_.timeAsDouble();
    for (auto& d : delayedDestroy_)
        if (d.object && now + 1e-6 >= d.at) {
            Destroy(d.object.get());
            d.object.Reset();
        }
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.object; }),
                          delayedDestroy_.end());
    // OnDestroy hooks may destroy more; keep going until the queue is empty.
    while (!pendingDestroy_.empty()) {
        // Swapped out because hooks may push to pendingDestroy_ during the loop. The objects_
        // lookup skips one already destroyed with its parent; its address cannot be reused before
        // graveyard_ is cleared.
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch)
            if (objects_.count(o)) DestroyNow(*o);
    }
    // This has to precede graveyard_.clear(), as the test reads destroyed_ from each component's
    // memory.
    if (componentsDirty_) {
        for (auto* list : {&components_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
            std::erase_if(*list, [](Component* c) { return c->destroyed_; });
        componentsDirty_ = false;
    }
    graveyard_.clear();
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    if (--scene_.buildDepth_ > 0) return;
    std::vector<Component*> built;
    // Emptied before any hook runs, since an Awake may open a BuildScope of its own, which
    // collects into the same member.
    built.swap(scene_.builtComponents_);
    for (Component* c : built)
        if (!c->destroyed_) scene_.SyncComponent(*c, c->gameObject().activeInHierarchy());
}

}  // namespace tf
