/*
 * Builds scenes from registered builders and holds the current one. LoadScene builds and switches
 * in one call; LoadSceneAsync only records a request, which Update builds and then holds as
 * pendingScene_ until allowSceneActivation lets it replace the current scene. A request therefore
 * advances only while Update keeps being called.
 */
#include "engine/scene/SceneManager.h"

#include "engine/log/Log.h"

namespace tf {
namespace {
SceneManager*& Registered() {
    static SceneManager* instance = nullptr;
    return instance;
}
}  // namespace

SceneManager* SceneManager::Instance() {
    return Registered();
}

SceneManager::SceneManager() {
    // The first manager alive is the one Instance returns; a later one leaves it in place.
    if (!Registered()) Registered() = this;
}

SceneManager::~SceneManager() {
    // The waiting scene goes first: it was built after the current one.
    pendingScene_.reset();
    current_.reset();
    if (Registered() == this) Registered() = nullptr;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) const {
    return builders_.count(name) > 0;
}

int SceneManager::BuildCount(const std::string& name) const {
    auto it = buildCounts_.find(name);
    return it == buildCounts_.end() ? 0 : it->second;
}

std::unique_ptr<Scene> SceneManager::Build(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    ++buildCounts_[name];
    // Scene's constructor has already made the new scene active, so lookups inside the builder
    // search it. at() throws for an unknown name, hence the HasScene checks in both load methods.
    builders_.at(name)(*scene);
    return scene;
}

void SceneManager::SwitchTo(std::unique_ptr<Scene> next) {
    // The old scene's OnDisable and OnDestroy hooks run here, before the new one is current.
    current_.reset();
    current_ = std::move(next);
    current_->MakeActive();
    Log::Info("Scene '" + current_->name() + "' is current");
    if (onActivated_) onActivated_(*current_);
}

Scene* SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named '" + name + "'");
        return nullptr;
    }
    SwitchTo(Build(name));
    return current_.get();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named '" + name + "'");
        return nullptr;
    }
    if (pendingScene_) {
        Log::Warning("SceneManager: '" + pendingScene_->name() + "' is already loaded and waits; '" + name +
                     "' is not loaded");
        return nullptr;
    }
    pending_ = std::make_shared<AsyncOperation>();
    pending_->name_ = name;
    return pending_;
}

void SceneManager::Update() {
    if (!pending_) return;
    if (!pendingScene_) {
        pendingScene_ = Build(pending_->name_);
        pending_->progress_ = 0.9f;
        // Lookups keep searching the scene being played until the switch.
        if (current_) current_->MakeActive();
    }
    if (!pending_->allowSceneActivation) return;
    // Both pending members are emptied before onActivated_ runs, so that callback can request
    // another scene without it being lost or refused.
    std::shared_ptr<AsyncOperation> op = std::move(pending_);
    pending_.reset();
    SwitchTo(std::move(pendingScene_));
    op->progress_ = 1.0f;
    op->done_ = true;
}

}  // namespace tf
