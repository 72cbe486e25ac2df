/*
 * Starts loading "Gameplay" on the first enable and holds its activation until the minimum time
 * has passed.
 */
#include "game/screens/LoadingUI.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

void LoadingUI::OnEnable() {
    if (!started_) {
        started_ = true;
        startedAt_ = scene().clock().time();
        StartRoutine(LoadGameplay());
        return;
    }
    // Hiding the screen ended the wait; the held load resumes it without loading again.
    if (operation_ && !operation_->allowSceneActivation)
        StartRoutine(AllowAfter(startedAt_ + kMinimumSeconds - scene().clock().time()));
}

tf::Routine LoadingUI::LoadGameplay() {
    tf::SceneManager* scenes = tf::SceneManager::Instance();
    if (!scenes) {
        tf::Log::Error("LoadingUI: no scene manager, \"Gameplay\" cannot be loaded");
        co_return;
    }
    operation_ = scenes->LoadSceneAsync("Gameplay");
    if (!operation_) co_return;
    // Held at once, otherwise a quick load could switch scenes before the three seconds are over.
    operation_->allowSceneActivation = false;
    co_await tf::Wait(kMinimumSeconds);
    operation_->allowSceneActivation = true;
}

// First shown at 10 s and again at 12 s, 1 second is left; at 14 s the result is -1 and the switch
// is allowed immediately.
tf::Routine LoadingUI::AllowAfter(float seconds) {
    if (seconds > 0.0f) co_await tf::Wait(seconds);
    operation_->allowSceneActivation = true;
}
