#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

/// Base of the components that exist once in the game scene and are reached by their type.
/// `Instance()` finds the object on demand and caches it; any destruction of a T empties the cache.
template <class T>
class Singleton : public tf::Component {
  public:
    /// The registered instance; searched for in the active scene when none is live. May be null.
    static T* Instance() {
        CreateSingleton();
        return _ins.get();
    }
    /// Registers the first active T of the scene unless a live one is registered already.
    static void CreateSingleton() {
        if (_ins) return;
        tf::Scene* scene = tf::Scene::Active();
        _ins = scene ? scene->FindFirstActive<T>() : nullptr;
    }

  protected:
    /// Creation hook: deriving classes that add their own Awake call this first.
    void Awake() override { CreateSingleton(); }
    /// Destruction hook: whichever T is destroyed, the next read searches again.
    void OnDestroy() override { _ins.Reset(); }

  private:
    static inline tf::Handle<T> _ins;
};
