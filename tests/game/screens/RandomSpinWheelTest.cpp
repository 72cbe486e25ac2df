/*
 * Tests the spin wheel on the win screen, which multiplies the win's 90 coins by the zone under
 * its pointer once a rewarded ad has been watched. The win has already paid the 90, so a claim
 * adds the zone amount less 90: x4 adds 270 and makes the win worth 360. RandomSpinWheelTest
 * raises the zones by hand and uses the services to decide when and how the ad ends. The sweep
 * tests let the pointer move by itself or query its angles and zones directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ResultScreenKit.h"
#include "engine/log/Log.h"

using screenstest::WinScreenTest;

class RandomSpinWheelTest : public WinScreenTest {
  protected:
    /// Wins level 7 (Coin 90), so the wheel's reward is for level 7.
    void WinLevel7() {
        Utils::set_pLevel(7);
        OpenWin();
    }
    // Raises a zone as the pointer would. Numbers other than 2, 3 and 4 end up at X5.
    void Zone(int multiplier) {
        switch (multiplier) {
            case 2:
                w.wheel->X2();
                break;
            case 3:
                w.wheel->X3();
                break;
            case 4:
                w.wheel->X4();
                break;
            default:
                w.wheel->X5();
                break;
        }
    }
};

TEST_F(RandomSpinWheelTest, ZoneEventsSetTheAmountAndTheLabel) {
    WinLevel7();
    // Before a zone is entered the value is the plain win amount, as if the multiplier were 1.
    EXPECT_EQ(w.wheel->coinValue(), 90);
    const struct {
        int multiplier, coin;
        const char* label;
    } zones[] = {{2, 180, "+180"}, {3, 270, "+270"}, {4, 360, "+360"}, {5, 450, "+450"}};
    for (const auto& z : zones) {
        Zone(z.multiplier);
        EXPECT_EQ(w.wheel->coinValue(), z.coin);
        EXPECT_EQ(w.coinCollect->text, z.label);
    }
}

TEST_F(RandomSpinWheelTest, ARewardedSpinReplacesTheNinetyCoinsWithTheZoneAmount) {
    MakeServices(true);
    MakeAnalytics();
    for (int multiplier : {2, 3, 4, 5}) {
        // Setting the balance anew keeps the rounds independent: the win turns 1000 into 1090, and
        // a claim at x5 makes that 1450.
        Utils::set_Coin(1000);
        WinLevel7();
        ASSERT_EQ(Utils::Coin(), 1090);
        Zone(multiplier);
        // Each round has its own capture, so the count of 1 below covers just the two presses of
        // this show.
        tf::LogCapture log;
        w.wheel->ClickGetCoinAds();
        EXPECT_EQ(Utils::Coin(), 1000 + 90 * multiplier) << "x" << multiplier;
        EXPECT_EQ(w.coins.coins->coin->text, "+" + std::to_string(90 * multiplier));
        EXPECT_TRUE(log.Contains("Analytics: Coin_Level_0_007_Ads"));
        EXPECT_FALSE(w.spinButton->interactable);
        EXPECT_FALSE(w.wheelAnim->enabled()) << "the pointer freezes";
        EXPECT_TRUE(w.coins.coins->listCoins[0]->gameObject().activeSelf()) << "the reward coins fly";

        // Pressing again in the same show pays nothing more.
        w.wheel->ClickGetCoinAds();
        EXPECT_EQ(Utils::Coin(), 1000 + 90 * multiplier);
        EXPECT_EQ(log.Count("Analytics: Coin_Level_0_007_Ads"), 1);
        // Closing ends the show, so the next round's win can be claimed again.
        CloseWin();
    }
}

TEST_F(RandomSpinWheelTest, WithoutAZoneTheClaimPaysNothingExtra) {
    MakeServices(true);
    WinLevel7();
    // The value is still 90 here, and 90 less the 90 already paid adds nothing.
    w.wheel->ClickGetCoinAds();
    EXPECT_EQ(Utils::Coin(), 90);
    EXPECT_EQ(w.coins.coins->coin->text, "+90");
}

TEST_F(RandomSpinWheelTest, AFailedAdGrantsNothing) {
    MakeServices(false);
    network->failRewarded = true;
    WinLevel7();
    Zone(4);
    w.wheel->ClickGetCoinAds();
    // The failure is reported through Tick, so the button, the pointer and the coins are checked
    // after it.
    services->Tick(0.1f);
    services->Tick(0.1f);
    EXPECT_EQ(Utils::Coin(), 90);
    EXPECT_EQ(w.coins.coins->coin->text, "+90");
    EXPECT_TRUE(w.spinButton->interactable);
    EXPECT_TRUE(w.wheelAnim->enabled());
    EXPECT_FALSE(w.coins.coins->listCoins[0]->gameObject().activeSelf());

    // Without the service facade there is no ad at all: also nothing.
    services.reset();
    w.wheel->ClickGetCoinAds();
    EXPECT_EQ(Utils::Coin(), 90);
}

TEST_F(RandomSpinWheelTest, AnAdThatEndsAfterTheScreenClosedStillPaysExactlyOnce) {
    MakeServices(false);
    MakeAnalytics();
    // An ad of 3 s is still running when the next level starts; the Tick of 3.5 s below takes it
    // past its end.
    network->rewardedSeconds = 3.0f;
    WinLevel7();
    Zone(4);
    w.wheel->ClickGetCoinAds();
    w.panel->NextLevel();
    StepSeconds(1.6f);
    ASSERT_FALSE(s.WinPanel->activeSelf()) << "the next level has started";
    ASSERT_EQ(Utils::Coin(), 90);

    tf::LogCapture log;
    services->Tick(3.5f);
    EXPECT_EQ(Utils::Coin(), 360) << "the x4 zone, in place of the 90";
    EXPECT_TRUE(log.Contains("Analytics: Coin_Level_0_007_Ads"));
    StepSeconds(0.3f);
    EXPECT_EQ(s.coinPlayer->text, "360") << "the counter shows the late coins";

    // The next win's wheel starts clean; an old callback cannot pay into it.
    OpenWin();
    // The 360 from before plus the new win's own 90.
    EXPECT_EQ(Utils::Coin(), 450);
    EXPECT_TRUE(w.spinButton->interactable);
    EXPECT_TRUE(w.wheelAnim->enabled());
    EXPECT_EQ(w.wheel->coinValue(), 90);
}

TEST_F(RandomSpinWheelTest, AnAdAskedForInAnEarlierShowPaysThatShowOnce) {
    MakeServices(false);
    network->rewardedSeconds = 3.0f;
    WinLevel7();
    Zone(3);
    w.wheel->ClickGetCoinAds();
    CloseWin();
    OpenWin();  // a new win pays its 90 and resets the wheel
    // This is 90 from each of the two wins. The late x3 then adds 270 - 90 = 180, giving 360,
    // while the wheel now on screen keeps its plain 90.
    ASSERT_EQ(Utils::Coin(), 180);
    services->Tick(3.5f);
    EXPECT_EQ(Utils::Coin(), 360) << "the earlier show's x3, once";
    EXPECT_TRUE(w.spinButton->interactable) << "the current show is untouched";
    EXPECT_TRUE(w.wheelAnim->enabled());
    EXPECT_EQ(w.coins.coins->coin->text, "+90");
}

TEST_F(RandomSpinWheelTest, ShowingTheWheelAgainAfterAClaimRestartsIt) {
    MakeServices(true);
    WinLevel7();
    Zone(5);
    w.wheel->ClickGetCoinAds();
    ASSERT_FALSE(w.wheelAnim->enabled());
    CloseWin();
    OpenWin();
    EXPECT_TRUE(w.wheelAnim->enabled());
    EXPECT_EQ(w.wheel->coinValue(), 90);
    EXPECT_TRUE(w.spinButton->gameObject().activeSelf());
    EXPECT_TRUE(w.spinButton->interactable);
}

class SpinWheelSweepTest : public WinScreenTest {
  protected:
    // Gives the win screen's wheel a SpinWheelSweep, so the moving pointer raises the zones and
    // the test does not.
    bool UseSweep() const override { return true; }
};

TEST_F(SpinWheelSweepTest, ThePointerSweepsBackAndForthRaisingEachZoneItEnters) {
    Utils::set_pLevel(3);
    OpenWin();
    const SpinWheelSweep& sweep = *w.wheel->GetComponent<SpinWheelSweep>();
    std::vector<std::string> labels;
    std::set<int> amounts;
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 2 * 60; ++frame) {  // one full swing there and back
        Step();
        const float angle = sweep.angle();
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        // The amount always belongs to the zone under the pointer.
        const int zone = sweep.ZoneAt(angle);
        // ZoneAt gives -1 for an angle outside the face, so the test has to stop here before zone
        // is used as an index.
        ASSERT_GE(zone, 0);
        EXPECT_EQ(w.wheel->coinValue(), 90 * sweep.zones[zone].multiplier) << "at " << angle;
        if (labels.empty() || labels.back() != w.coinCollect->text) labels.push_back(w.coinCollect->text);
        amounts.insert(w.wheel->coinValue());
        float turn = tf::ToEulerDegrees(w.wheel->arrowSpin->transform().localRotation()).z;
        // Brings the angle into the range around 0, so 290 becomes -70. That matches a sweep angle
        // of 70, because the arrow's rotation has the opposite sign.
        if (turn > 180.0f) turn -= 360.0f;
        EXPECT_NEAR(turn, -angle, 0.01f);
    }
    EXPECT_EQ(amounts, (std::set<int>{180, 270, 360, 450}));
    EXPECT_NEAR(lowest, -70.0f, 3.0f);
    EXPECT_NEAR(highest, 70.0f, 3.0f);
    // The zones lie in the order x2, x3, x5, x4, so a swing out and back gives 180, 270, 450, 360,
    // 450, 270, 180. Those are seven labels, and asking for six leaves room for one.
    EXPECT_GE(labels.size(), 6u) << "each zone is entered on the way out and on the way back";

    // A claim freezes the pointer on its zone.
    MakeServices(true);
    const int coinsBefore = Utils::Coin();
    const int offered = w.wheel->coinValue();
    w.wheel->ClickGetCoinAds();
    // coinsBefore already holds the win's 90, so with 180 on offer the balance rises by 90.
    EXPECT_EQ(Utils::Coin(), coinsBefore + offered - 90);
    const float frozen = sweep.angle();
    // Half a second is a quarter of the swing there and back, enough to take a running pointer
    // from -70 to 0.
    StepSeconds(0.5f);
    EXPECT_EQ(sweep.angle(), frozen);
    EXPECT_EQ(w.wheel->coinValue(), offered);
}

TEST(SpinWheelSweepZones, TheFaceHasFourZonesCoveringTheWholeSwing) {
    SpinWheelSweep sweep;
    // Two angles per zone narrow the borders down to between -30 and -25, 0 and 5, and 20 and 25
    // degrees.
    const struct {
        float degrees;
        int multiplier;
    } cases[] = {{-70.0f, 2}, {-30.0f, 2}, {-25.0f, 3}, {0.0f, 3},
                 {5.0f, 5},   {20.0f, 5},  {25.0f, 4},  {70.0f, 4}};
    for (const auto& c : cases) {
        const int zone = sweep.ZoneAt(c.degrees);
        ASSERT_GE(zone, 0) << c.degrees;
        EXPECT_EQ(sweep.zones[zone].multiplier, c.multiplier) << c.degrees;
    }
    // 70 still belongs to the last zone, while 71 is off the face.
    EXPECT_EQ(sweep.ZoneAt(71.0f), -1);
    // AngleAt takes a fraction of the full swing: 0 and 0.5 are its two ends, and the pointer
    // passes the middle at 0.25 on the way out and at 0.75 on the way back.
    EXPECT_FLOAT_EQ(sweep.AngleAt(0.0f), -70.0f);
    EXPECT_FLOAT_EQ(sweep.AngleAt(0.5f), 70.0f);
    EXPECT_FLOAT_EQ(sweep.AngleAt(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(sweep.AngleAt(0.75f), 0.0f);
}
