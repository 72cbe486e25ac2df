#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace tf {

/// A scene load under way, as `SceneManager::LoadSceneAsync` hands it out.
class AsyncOperation {
  public:
    /// While false, a finished load waits; once true the manager switches to the scene as soon as
    /// it is built (at once if it already is).
    bool allowSceneActivation = true;
    /// The load finished and the manager switched to the scene.
    bool isDone() const { return done_; }
    /// 0 before the scene is built, 0.9 while a built scene waits for activation, 1 when done.
    float progress() const { return progress_; }
    /// Name of the scene being loaded.
    const std::string& sceneName() const { return name_; }

  private:
    friend class SceneManager;
    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
};

/// Owns the scene being played and switches between scenes by name. Scenes come from builders
/// registered under their names. A background load builds its scene on the manager's next
/// `Update` after the request, holds it until its operation allows activation, then makes it the
/// current scene and destroys the previous one. Headless: the program calls `Update` after each
/// frame step of the current scene.
class SceneManager {
  public:
    /// Fills a freshly created, empty scene with its objects.
    using Builder = std::function<void(Scene&)>;
    /// Told about every scene that becomes current (after the previous one is gone).
    using ActivatedHandler = std::function<void(Scene&)>;

    /// The manager that registered itself (the first one made), or null.
    static SceneManager* Instance();

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Registers (or replaces) the builder of a scene name.
    void Register(const std::string& name, Builder builder);
    /// True when a builder is registered under `name`.
    bool HasScene(const std::string& name) const;

    /// Builds `name` now and makes it the current scene at once, destroying the previous one.
    /// Null (and an error line) when no such scene is registered.
    Scene* LoadScene(const std::string& name);
    /// Starts loading `name` in the background; a newer request replaces a pending one that has
    /// not been built yet. Null (and an error line) when no such scene is registered.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// Advances a background load: builds a requested scene, switches to a built one whose
    /// activation is allowed. Call once per frame step, after the current scene's Frame.
    void Update();

    /// The scene being played, or null before the first load.
    Scene* currentScene() const { return current_.get(); }
    /// A scene built in the background that waits for activation, or null.
    Scene* pendingScene() const { return pendingScene_.get(); }
    /// Times any scene was built, per name (for tests and the log).
    int BuildCount(const std::string& name) const;

    /// Called with every scene that becomes current.
    void SetActivatedHandler(ActivatedHandler handler) { onActivated_ = std::move(handler); }

  private:
    std::unique_ptr<Scene> Build(const std::string& name);
    void SwitchTo(std::unique_ptr<Scene> next);

    std::map<std::string, Builder> builders_;
    std::map<std::string, int> buildCounts_;
    std::unique_ptr<Scene> current_;
    std::shared_ptr<AsyncOperation> pending_;
    std::unique_ptr<Scene> pendingScene_;
    ActivatedHandler onActivated_;
};

}  // namespace tf
