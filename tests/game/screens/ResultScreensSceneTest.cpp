/*
 * Checks the level-end screens as the real Gameplay scene wires them, from single references up to
 * whole flows of taps. A test calls Launch, which sets up the services, stores the level, builds
 * the scene and looks up both end panels. It then opens a screen through the controller, taps real
 * buttons and steps time forward. Results are read from panel visibility, texts, tweens and the
 * coins, level and skin kept in Utils.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ResultScreenKit.h"
#include "engine/log/Log.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "game/content/ContentStore.h"
#include "game/content/GameplayScene.h"

using screenstest::ResultScreenKit;

namespace {
// Searches depth first, starting with `under` itself, and returns the first match in child order
// or null. If a name occurs twice, the later one is not found.
tf::GameObject* Find(tf::GameObject& under, const std::string& name) {
    if (under.name() == name) return &under;
    for (tf::Transform* child : under.transform().children())
        if (tf::GameObject* found = Find(child->gameObject(), name)) return found;
    return nullptr;
}
}  // namespace

/// The real Gameplay scene with the service facade in test mode (rewarded ads pay at once).
class ResultScreensSceneTest : public ResultScreenKit {
  protected:
    void Launch(int level) {
        // The services and the level are set before the scene is built, so the build and the first
        // frame already see them.
        MakeServices(true);
        MakeAnalytics();
        Utils::set_pLevel(level);
        refs = BuildGameplayScene(scene);
        Step();
        win = refs.ui->WinPanel->GetComponent<WinPanel>();
        lose = refs.ui->LosePanel->GetComponent<LosePanel>();
        ASSERT_NE(win, nullptr);
        ASSERT_NE(lose, nullptr);
    }
    tf::GameObject& Part(tf::GameObject& under, const std::string& name) {
        tf::GameObject* found = Find(under, name);
        EXPECT_NE(found, nullptr) << name;
        // On a miss the failure is recorded and `under` stands in, so the test runs on without
        // dereferencing null.
        return found ? *found : under;
    }

    GameplayRefs refs;
    WinPanel* win = nullptr;
    LosePanel* lose = nullptr;
};

TEST_F(ResultScreensSceneTest, TheSceneHoldsTheResultScreensWhereTheControllerOpensThem) {
    Launch(4);
    EXPECT_EQ(refs.ui->WinPanel->name(), "WinPanel");
    EXPECT_EQ(refs.ui->LosePanel->name(), "LosePanel");
    EXPECT_EQ(Find(*refs.ui->WinPanel, "Caption"), nullptr) << "the placeholders are gone";
    EXPECT_EQ(Find(*refs.ui->LosePanel, "Caption"), nullptr);

    const auto& rewards = refs.store->catalog.winRewards;
    // Both lists must match the catalog in length before the loop indexes them, and then in order,
    // entry by entry.
    ASSERT_EQ(win->skinNames.size(), rewards.size());
    ASSERT_EQ(win->getNewSkinUI->threeDModelObjects.size(), rewards.size());
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        EXPECT_EQ(win->skinNames[i].nameSkin->nameSkin, rewards[i]);
        EXPECT_EQ(win->skinNames[i].preview->name, "skin:" + rewards[i]);
        EXPECT_EQ(win->getNewSkinUI->threeDModelObjects[i].nameSkin->nameSkin, rewards[i]);
        EXPECT_TRUE(static_cast<bool>(win->getNewSkinUI->threeDModelObjects[i].model));
    }
    EXPECT_EQ(win->skinNames.front().nameSkin->nameSkin, "imposter");

    CoinAnimFloat* coins = CoinAnimFloat::Instance();
    ASSERT_NE(coins, nullptr) << "reachable while the win screen is closed (the shop uses it)";
    EXPECT_EQ(win->coinAnimFloat, coins);
    EXPECT_EQ(win->SpinWheel->coinAnimFloat, coins);
    EXPECT_FALSE(coins->listCoins.empty());
    for (auto* point : {coins->targetCoins, coins->beginCoins, coins->rw_targetCoins, coins->rw_beginCoins})
        EXPECT_NE(point, nullptr);
    EXPECT_NE(coins->coin, nullptr);
    const tf::Canvas* flightCanvas = coins->GetComponentInParent<tf::Canvas>();
    ASSERT_NE(flightCanvas, nullptr);
    EXPECT_GT(flightCanvas->sortingOrder(), refs.canvas->sortingOrder()) << "coins fly over every screen";

    ProgressPanel* strip = refs.ui->UiMenu->GetComponentInChildren<ProgressPanel>();
    ASSERT_NE(strip, nullptr) << "on the menu";
    EXPECT_EQ(strip->progressPoints.size(), 5u);
    EXPECT_NE(strip->imageBoss, nullptr);
    // Points count from 1: at level 4 the strip stands at point 1, which is index 0 in the list,
    // so index 1 is still unlit.
    EXPECT_EQ(strip->currentPoint(), 1);
    EXPECT_EQ(strip->progressPoints[0]->color, strip->activeColor);
    EXPECT_EQ(strip->progressPoints[1]->color, strip->deactiveColor);
}

TEST_F(ResultScreensSceneTest, AWinSpinsTheWheelForAnAdAndNextPlaysTheNextLevelWithTheStripOnePointOn) {
    Launch(4);
    refs.ui->JoinGame();  // play started: the menu and its strip are hidden
    refs.ui->OpenWin();
    Step();
    EXPECT_EQ(win->textWinCongrats->text, "LEVEL 04");
    // The win itself has already paid 90 coins before the wheel is touched.
    EXPECT_EQ(Utils::Coin(), 90);
    StepSeconds(1.5f);
    // Read once just before the tap, because the later checks on coins and texts all compare with
    // this value.
    const int offered = win->SpinWheel->coinValue();
    EXPECT_GE(offered, 180) << "the pointer has entered a zone";
    EXPECT_EQ(win->SpinWheel->coinCollect->text, "+" + std::to_string(offered));

    // The capture starts after the win screen has opened, so the entry found below comes from the
    // tap.
    tf::LogCapture log;
    TapOn(win->SpinWheel->spinButton->gameObject());
    // The total becomes the offer, not the offer on top of the 90 already paid. With 180 on offer
    // the coins go from 90 to 180, a gain of 90.
    EXPECT_EQ(Utils::Coin(), offered);
    EXPECT_TRUE(log.Contains("Analytics: Coin_Level_0_004_Ads"));
    EXPECT_EQ(win->coinAnimFloat->coin->text, "+" + std::to_string(offered));

    TapOn(*win->nextBtn);
    tf::RectTransform* coin = win->coinAnimFloat->listCoins.front();
    EXPECT_TRUE(coin->gameObject().activeSelf()) << "the win flight is under way";
    EXPECT_LT(glm::distance(coin->position(), win->coinAnimFloat->beginCoins->position()), 130.0f)
        << "it starts at the reward's coin, on the same screen point across the two canvases";
    // By now the flight has ended and the next level is loaded, so the stored level goes from 4 to
    // 5 and the strip from point 1 to point 2.
    StepSeconds(1.6f);
    EXPECT_FALSE(refs.ui->WinPanel->activeSelf());
    EXPECT_TRUE(refs.ui->UiMenu->activeSelf());
    EXPECT_EQ(Utils::pLevel(), 5);
    ProgressPanel* strip = refs.ui->UiMenu->GetComponentInChildren<ProgressPanel>();
    EXPECT_EQ(strip->currentPoint(), 2);
    EXPECT_EQ(strip->progressPoints[1]->color, strip->activeColor);
    // Just the newly reached point is animated; the one that was already lit keeps still.
    EXPECT_TRUE(tweens().IsTweening(&strip->progressPoints[1]->transform()));
    EXPECT_FALSE(tweens().IsTweening(&strip->progressPoints[0]->transform()));
    // The coin count is written in over a fifth of a second, so half a second leaves it complete.
    StepSeconds(0.5f);
    EXPECT_EQ(refs.ui->coinPlayer->text, std::to_string(offered));
}

TEST_F(ResultScreensSceneTest, AFullBarOffersTheSkinAsALiveFigureAndClaimingWearsIt) {
    Launch(6);
    // Starting from 80, this one win is expected to complete the bar and bring up the offer.
    Utils::set_Progress(80);
    refs.ui->OpenWin();
    Step();
    // The bar needs 0.2 + 1 + 0.2 = 1.4 seconds, which leaves 0.2 to spare.
    StepSeconds(1.6f);
    GetNewSkinUI* panel = win->getNewSkinUI;
    ASSERT_TRUE(panel->gameObject().activeInHierarchy());
    EXPECT_EQ(panel->offered().nameSkin, "imposter");
    ASSERT_NE(panel->model(), nullptr);
    EXPECT_NE(panel->model()->GetComponent<tf::Animator>(), nullptr) << "the figure is live";
    EXPECT_TRUE(panel->view3D->activeSelf());
    TapOn(Part(panel->gameObject(), "ClaimButton"));
    EXPECT_EQ(Utils::SKIN(), "imposter");
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(refs.messageUI->message->header->text, "Congrats!");
}

// CLAIM and NO, THANKS are two targets a thumb tells apart: each at least 48 dp (130 reference
// pixels) tall and wide, with room between them even while one pops under a press.
TEST_F(ResultScreensSceneTest, TheNewSkinPanelsTwoButtonsAreSeparateThumbSizedTargets) {
    Launch(6);
    tf::GameObject& panel = win->getNewSkinUI->gameObject();
    // The win screen is not opened first: the sizes and places are read straight from the layout
    // that the scene was built with.
    const tf::Rect claim = Part(panel, "ClaimButton").GetComponent<tf::RectTransform>()->GetScreenRect();
    const tf::Rect decline = Part(panel, "LoseButton").GetComponent<tf::RectTransform>()->GetScreenRect();
    constexpr float kThumb = 130.0f;  // the canvas is drawn at its reference size
    for (const tf::Rect& r : {claim, decline}) {
        EXPECT_GE(r.height, kThumb);
        EXPECT_GE(r.width, kThumb);
    }
    EXPECT_GE(glm::distance(claim.center(), decline.center()), kThumb);
    // A press pops a button to 1.1 times its size; 8 dp stay between them even then.
    const float gap = claim.y - (decline.y + decline.height);
    // CLAIM sits above NO, THANKS, and y is a rect's lower edge. At 1.1 times its size a button
    // grows by 0.05 of its height on each side, so two buttons 200 high would take 20 from the
    // gap, which must then be at least 42. The 22 is 8 dp at 130 pixels per 48 dp, rounded up.
    EXPECT_GE(gap - 0.05f * (claim.height + decline.height), 22.0f)
        << "CLAIM y " << claim.y << ".." << claim.y + claim.height << ", NO, THANKS y " << decline.y << ".."
        << decline.y + decline.height;
}

TEST_F(ResultScreensSceneTest, ALossPopsTheLoseScreenInAndRetrySetsTheSameLevelUpAgain) {
    Launch(3);
    refs.ui->OpenLose();
    EXPECT_EQ(lose->textLose->text, "LEVEL 03");
    ASSERT_FALSE(lose->rectsToScale.empty());
    // No frame has run since OpenLose, so the zero scale must be set by the opening itself.
    EXPECT_EQ(lose->rectsToScale.back()->transform().localScale().x, 0.0f);
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(lose->rectsToScale.back()->transform().localScale().x, 1.0f);
    TapOn(Part(*refs.ui->LosePanel, "Retry"));
    EXPECT_FALSE(refs.ui->LosePanel->activeSelf());
    EXPECT_EQ(refs.gameManager->state, GameState::WAIT);
    // A retry keeps the level, and the loss has paid nothing.
    EXPECT_EQ(Utils::pLevel(), 3);
    EXPECT_EQ(Utils::Coin(), 0);
}
