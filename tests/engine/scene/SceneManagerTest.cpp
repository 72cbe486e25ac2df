/*
 * Checks how a scene manager builds, holds back, switches and destroys scenes. Each registered
 * builder puts a Marker in its scene, and that marker writes its label to a list when it is
 * destroyed, so the tests can read which scenes ended and in what order. Direct loads take effect
 * within the call, while background loads move forward in Update, which Step runs after the
 * current scene's frame. The last test builds its own manager in an inner block to see what its
 * destruction does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace {

// Records its end, so a test sees when its scene was destroyed.
struct Marker : tf::Component {
    std::vector<std::string>* ends = nullptr;
    std::string label;

  protected:
    void OnDestroy() override {
        // The pointer is set after AddComponent returns, so a marker destroyed before that records
        // nothing.
        if (ends) ends->push_back(label);
    }
};

struct SceneManagerTest : ::testing::Test {
    std::vector<std::string> ends;  // outlives the manager, which ends the scenes
    tf::SceneManager manager;

    void SetUp() override {
        // The builders keep the name pointer by value; it points at a string literal, so it stays
        // valid when a builder runs long after this loop.
        for (const char* name : {"Loading", "Gameplay"})
            manager.Register(name, [this, name](tf::Scene& scene) {
                auto& marker = scene.CreateObject(std::string(name) + "Root").AddComponent<Marker>();
                marker.ends = &ends;
                marker.label = name;
            });
    }

    // One frame of the current scene, then the manager's step, as the program runs them.
    void Step() {
        manager.currentScene()->Frame(1.0f / 60.0f);
        manager.Update();
    }
};

TEST_F(SceneManagerTest, LoadSceneSwitchesAtOnceAndDestroysThePreviousScene) {
    tf::Scene* loading = manager.LoadScene("Loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(manager.currentScene(), loading);
    EXPECT_EQ(tf::Scene::Active(), loading);
    EXPECT_NE(loading->FindObject("LoadingRoot"), nullptr);

    tf::Scene* gameplay = manager.LoadScene("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(manager.currentScene(), gameplay);
    EXPECT_EQ(tf::Scene::Active(), gameplay);
    EXPECT_EQ(gameplay->name(), "Gameplay");
    // One entry proves that the old scene ended exactly once and that the new one is still alive.
    EXPECT_EQ(ends, std::vector<std::string>{"Loading"});
}

TEST_F(SceneManagerTest, BackgroundLoadBuildsOnTheNextStepAndWaitsForActivation) {
    tf::Scene* loading = manager.LoadScene("Loading");
    std::vector<std::string> activated;
    // Set after the first load, so the list holds just the later activation.
    manager.SetActivatedHandler([&](tf::Scene& scene) { activated.push_back(scene.name()); });

    std::shared_ptr<tf::AsyncOperation> op = manager.LoadSceneAsync("Gameplay");
    ASSERT_NE(op, nullptr);
    // Must be cleared before the first Step; otherwise that step would build the scene and switch
    // to it at once.
    op->allowSceneActivation = false;
    // The request alone runs no builder; that work waits for Update.
    EXPECT_EQ(manager.BuildCount("Gameplay"), 0);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);

    Step();
    EXPECT_EQ(manager.BuildCount("Gameplay"), 1);
    ASSERT_NE(manager.pendingScene(), nullptr);
    // 0.9 means built but held back; the last tenth comes with activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // Held back: the loading scene still plays and lookups still search it.
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(manager.currentScene(), loading);
    EXPECT_EQ(tf::Scene::Active(), loading);
    EXPECT_TRUE(ends.empty());

    op->allowSceneActivation = true;
    Step();
    ASSERT_NE(manager.currentScene(), nullptr);
    EXPECT_EQ(manager.currentScene()->name(), "Gameplay");
    EXPECT_EQ(tf::Scene::Active(), manager.currentScene());
    EXPECT_EQ(manager.pendingScene(), nullptr);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(ends, std::vector<std::string>{"Loading"});
    EXPECT_EQ(activated, std::vector<std::string>{"Gameplay"});
    // Still 1, so activation used the scene that was waiting and did not build a second one.
    EXPECT_EQ(manager.BuildCount("Gameplay"), 1);
}

TEST_F(SceneManagerTest, AllowedLoadSwitchesAsSoonAsItIsBuilt) {
    manager.LoadScene("Loading");
    std::shared_ptr<tf::AsyncOperation> op = manager.LoadSceneAsync("Gameplay");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(manager.currentScene()->name(), "Loading");
    // With activation left at its default, a single Update both builds and switches.
    Step();
    EXPECT_EQ(manager.currentScene()->name(), "Gameplay");
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneManagerTest, UnknownOrSecondRequestsAreRefusedWithALogLine) {
    tf::LogCapture log;
    EXPECT_EQ(manager.LoadScene("Shop"), nullptr);
    EXPECT_EQ(manager.LoadSceneAsync("Shop"), nullptr);
    // One line from each of the two load functions.
    EXPECT_EQ(log.Count("SceneManager: no scene named 'Shop'"), 2);

    manager.LoadScene("Loading");
    auto first = manager.LoadSceneAsync("Gameplay");
    ASSERT_NE(first, nullptr);
    first->allowSceneActivation = false;
    Step();
    // "Loading" is a registered name, so the refusal comes from the scene already waiting, not
    // from the lookup.
    EXPECT_EQ(manager.LoadSceneAsync("Loading"), nullptr);
    EXPECT_TRUE(log.ContainsPart("'Gameplay' is already loaded and waits"));
    first->allowSceneActivation = true;
    Step();
    EXPECT_EQ(manager.currentScene()->name(), "Gameplay");
    // Only the direct load built it: the refused request was dropped, not queued for later.
    EXPECT_EQ(manager.BuildCount("Loading"), 1);
}

TEST_F(SceneManagerTest, TheFirstManagerIsTheInstanceUntilItEnds) {
    EXPECT_EQ(tf::SceneManager::Instance(), &manager);
    {
        tf::SceneManager second;
        EXPECT_EQ(tf::SceneManager::Instance(), &manager);
    }
    EXPECT_EQ(tf::SceneManager::Instance(), &manager);
}

TEST(SceneManagerEnd, DestroysTheWaitingSceneAndTheCurrentOne) {
    std::vector<std::string> ends;
    {
        tf::SceneManager manager;
        for (const char* name : {"Loading", "Gameplay"})
            manager.Register(name, [&ends, name](tf::Scene& scene) {
                auto& marker = scene.CreateObject(name).AddComponent<Marker>();
                marker.ends = &ends;
                marker.label = name;
            });
        manager.LoadScene("Loading");
        // The returned pointer is a temporary, so the hold has to last without the caller keeping
        // the operation.
        manager.LoadSceneAsync("Gameplay")->allowSceneActivation = false;
        manager.Update();
        ASSERT_NE(manager.pendingScene(), nullptr);
    }
    // The waiting scene goes first, then the current one.
    EXPECT_EQ(ends, (std::vector<std::string>{"Gameplay", "Loading"}));
    EXPECT_EQ(tf::SceneManager::Instance(), nullptr);
    EXPECT_EQ(tf::Scene::Active(), nullptr);
}

}  // namespace
