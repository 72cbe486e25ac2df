/*
 * Tests the loading screen, which asks the scene manager for "Gameplay" as soon as it activates,
 * lets that scene build in the background and holds the switch back until the minimum time is
 * over. Frames are stepped by hand in pairs: first Frame on the current scene, then Update on the
 * manager, where the pending build and the switch take place. The last two tests set up their own
 * scenes, one without a manager and one with the real gameplay scene and its data.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/GameplayScene.h"
#include "game/content/LoadingScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/screens/LoadingSpinner.h"
#include "game/screens/LoadingUI.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The program's set-up: the loading scene first, "Gameplay" from a builder that counts its builds.
struct LoadingUiTest : ::testing::Test {
    tf::SceneManager manager;
    int gameplayBuilds = 0;
    LoadingRefs loading;

    void SetUp() override {
        // The builder stores its references in the fixture, so a test can reach the screen's parts
        // as soon as LoadScene returns. They point into the loading scene, and the tests do not
        // use them after the switch.
        manager.Register("Loading", [this](tf::Scene& scene) { loading = BuildLoadingScene(scene); });
        manager.Register("Gameplay", [this](tf::Scene& scene) {
            ++gameplayBuilds;
            scene.CreateObject("Board");
        });
    }

    // Steps the loading scene until the switch; returns the loading scene's time at the switch.
    float RunUntilSwitch(int maxFrames = 600) {
        // The starting scene is remembered by address, and its clock is read before Update,
        // because Update may replace the scene. After a switch the pointer is compared but not
        // followed.
        tf::Scene* first = manager.currentScene();
        for (int i = 0; i < maxFrames; ++i) {
            manager.currentScene()->Frame(kFrame);
            const float now = first->clock().time();
            manager.Update();
            if (manager.currentScene() != first) return now;
        }
        // Scene time is not negative, so -1 can mean that no switch came within maxFrames. The
        // default of 600 frames is 10 seconds, well past the minimum.
        return -1.0f;
    }
};

TEST_F(LoadingUiTest, SwitchesToGameplayNoEarlierThanThreeSecondsAfterTheScreenStarts) {
    ASSERT_NE(manager.LoadScene("Loading"), nullptr);
    ASSERT_NE(loading.loading, nullptr);
    // The first activation asked for the load with its activation held back.
    const std::shared_ptr<tf::AsyncOperation> op = loading.loading->operation();
    // Holding the shared pointer keeps the operation readable after the switch, when isDone and
    // progress are checked.
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->sceneName(), "Gameplay");
    EXPECT_FALSE(op->allowSceneActivation);

    const float switchedAt = RunUntilSwitch();
    ASSERT_GT(switchedAt, 0.0f) << "never switched";
    // The margin of 1e-4 allows for rounding in the summed frame times. The upper limit grants two
    // extra frames, about 3.03 s in all.
    EXPECT_GE(switchedAt, LoadingUI::kMinimumSeconds - 1e-4f);
    EXPECT_LE(switchedAt, LoadingUI::kMinimumSeconds + 2.0f * kFrame);
    EXPECT_EQ(manager.currentScene()->name(), "Gameplay");
    EXPECT_EQ(gameplayBuilds, 1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);

    // Nothing loads again afterwards.
    for (int i = 0; i < 240; ++i) {
        manager.currentScene()->Frame(kFrame);
        manager.Update();
    }
    EXPECT_EQ(gameplayBuilds, 1);
}

TEST_F(LoadingUiTest, BuildsGameplayInTheBackgroundWhileTheScreenKeepsTurning) {
    manager.LoadScene("Loading");
    tf::Scene* first = manager.currentScene();
    manager.currentScene()->Frame(kFrame);
    manager.Update();
    // Built on the step after the request, then held.
    EXPECT_EQ(gameplayBuilds, 1);
    EXPECT_NE(manager.pendingScene(), nullptr);
    // Progress rests at 0.9 while activation is held back and reaches 1 with the switch.
    EXPECT_FLOAT_EQ(loading.loading->operation()->progress(), 0.9f);

    for (int i = 0; i < 90; ++i) {
        manager.currentScene()->Frame(kFrame);
        manager.Update();
    }
    EXPECT_EQ(manager.currentScene(), first);
    EXPECT_FALSE(loading.loading->operation()->isDone());
    // The bar has filled about half way, the spinner has turned.
    const tf::Image* bar = loading.spinner->bar;
    ASSERT_NE(bar, nullptr);
    // 91 frames have run, one above and 90 in the loop, but the first draws an empty bar, so the
    // fill is about 90/180 = 0.5. The tolerance of 0.02 is worth some 3.6 frames.
    EXPECT_NEAR(bar->fillAmount, 91.0f / 180.0f, 0.02f);
    EXPECT_NE(loading.spinner->spinner->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

// Nothing has loaded when the screen first shows: its first frame draws the bar's empty track, and
// the fill shows from the next frame on.
TEST_F(LoadingUiTest, TheFirstFrameShowsTheBarEmpty) {
    manager.LoadScene("Loading");
    const tf::Image* bar = loading.spinner->bar;
    ASSERT_NE(bar, nullptr);
    manager.currentScene()->Frame(kFrame);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    manager.currentScene()->Frame(kFrame);
    // One frame of 1/60 s out of the 3 s minimum is 1/180 of the bar.
    EXPECT_NEAR(bar->fillAmount, 1.0f / 180.0f, 1e-5f);
}

TEST_F(LoadingUiTest, ReactivationDoesNotLoadTwice) {
    manager.LoadScene("Loading");
    tf::GameObject& logic = loading.loading->gameObject();
    const auto op = loading.loading->operation();
    // Switching the object off and on activates the screen a second time. Getting the same
    // operation back shows that no second load was requested.
    logic.SetActive(false);
    logic.SetActive(true);
    EXPECT_EQ(loading.loading->operation(), op);
    EXPECT_GT(RunUntilSwitch(), 0.0f);
    EXPECT_EQ(gameplayBuilds, 1);
}

TEST(LoadingUiAlone, WithoutASceneManagerLogsAnErrorAndStaysPut) {
    tf::LogCapture log;
    tf::Scene scene("Loading");
    LoadingRefs refs = BuildLoadingScene(scene);
    // 240 frames are 4 seconds, beyond the minimum wait, so an attempt to load at the end of that
    // wait would show up too.
    for (int i = 0; i < 240; ++i)
        scene.Frame(kFrame);
    EXPECT_EQ(refs.loading->operation(), nullptr);
    EXPECT_TRUE(log.Contains("LoadingUI: no scene manager, \"Gameplay\" cannot be loaded"));
}

// The real game scene behind the real loading screen, as the program starts them.
TEST(LoadingUiGame, BringsInTheRealGameplaySceneAndDropsTheLoadingScreen) {
    const TestFolder folder("loading");
    // Preferences go to the test's own folder, and the fixed seed and zeroed turn counter below
    // give each run the same start.
    tf::PreferenceStore::Open(folder.path());
    Utils::ResetToDefaults();
    Utils::LoadData();
    tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
    tf::Random::InitState(3);
    GameManager::countingTurn = 0;
    {
        // The inner scope destroys the manager before the cleanup after it clears the static
        // events and closes the store.
        tf::SceneManager manager;
        manager.Register("Loading", [](tf::Scene& scene) { BuildLoadingScene(scene, {540.0f, 960.0f}); });
        manager.Register("Gameplay", [](tf::Scene& scene) {
            BuildGameplayScene(scene, GameplayOptions{.isTest = false, .screenSize = {540.0f, 960.0f}});
        });
        manager.LoadScene("Loading");
        // 200 frames cover the 180 of the minimum wait, and the limit ends the loop even if the
        // switch does not come.
        for (int i = 0; i < 200 && manager.currentScene()->name() == "Loading"; ++i) {
            manager.currentScene()->Frame(kFrame);
            manager.Update();
        }
        tf::Scene* game = manager.currentScene();
        ASSERT_EQ(game->name(), "Gameplay");
        EXPECT_EQ(tf::Scene::Active(), game);
        EXPECT_EQ(game->FindObject("Loading"), nullptr);
        EXPECT_EQ(manager.BuildCount("Gameplay"), 1);
        for (int i = 0; i < 30; ++i) {
            game->Frame(kFrame);
            manager.Update();
        }
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(GameManager::Instance()->state, GameState::WAIT);
    }
    // These events are static and outlive the scene, so subscribers left in them would carry over
    // into later tests.
    GameMaster::OnResetLevel.Clear();
    GameMaster::OnNotifyEnemyNewStep.Clear();
    GameMaster::OnNotifyEnemyMove.Clear();
    tf::PreferenceStore::Close();
    Utils::ResetToDefaults();
}

}  // namespace
