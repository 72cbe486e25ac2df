/*
 * Runs the MasterControl facade over a simulated ad network, with the real pacing, analytics and
 * save behind it. Start hands the network over but keeps a raw pointer, through which tests force
 * failures and see what is on screen. Two kinds of time matter: now, which the pacing reads, and
 * the steps given to Tick, which play the simulated ads. Advance moves both together, while a test
 * that assigns now directly skips pacing time without playing any ad.
 */
#include "game/services/MasterControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ServicesFixture.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SimulatedAdNetwork.h"

namespace {

class MasterControlTest : public ServicesTest {
  protected:
    // A facade over a simulated network, on the test's clock, started as the program starts it.
    std::unique_ptr<MasterControl> Start(bool testMode = false) {
        auto network = std::make_unique<SimulatedAdNetwork>();
        // Taken before the move below, after which the facade owns the network and this pointer is
        // the only way to reach it.
        ads = network.get();
        auto services = std::make_unique<MasterControl>(std::move(network), testMode);
        // The clock has to be in place before Init, which stamps the time from it.
        services->SetClock([this] { return now; });
        services->SetDataFolder(folder);
        services->Init();
        return services;
    }
    // Moves the clock and the ad layer on by `seconds`, a frame at a time.
    void Advance(MasterControl& services, double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.5 seconds give 30 frames.
        const int frames = int(seconds * 60.0 + 0.5);
        const double start = now;
        for (int i = 1; i <= frames; ++i) {
            // The time is worked out from start rather than summed, so rounding errors do not pile
            // up and miss limits such as exactly 60 seconds. It is set before Tick, so whatever
            // ends in this frame is stamped with the frame's own time.
            now = start + double(i) / 60.0;  // exact on whole seconds
            services.Tick(1.0f / 60.0f);
        }
    }

    // Not owned: valid only while the facade returned by Start is alive.
    SimulatedAdNetwork* ads = nullptr;
};

}  // namespace

TEST_F(MasterControlTest, StartUpLoadsTheSaveFirstAndRunsOncePerRun) {
    // The values go into the store before Start, because Init is what loads them into Utils.
    Store().SetInt("NAME-GAME", 7);
    Store().SetInt("MAXLEVEL", 7);
    Store().SetInt("VFX", 0);
    auto services = Start();
    EXPECT_EQ(MasterControl::Instance(), services.get());
    EXPECT_TRUE(services->isInitialised());
    EXPECT_EQ(Utils::pLevel(), 7) << "the save data are loaded";
    EXPECT_FALSE(Utils::Sound());
    EXPECT_EQ(Stamp(), "1000.000") << "the ad layer's start stamps the time";
    ASSERT_NE(services->analytics(), nullptr);
    EXPECT_EQ(AnalyticsManager::Instance(), services->analytics());

    // Both the saved level and the clock change, so a repeated load or a repeated stamp would show
    // in the checks below.
    Store().SetInt("NAME-GAME", 3);
    now = 2000.0;
    services->Init();
    EXPECT_EQ(Utils::pLevel(), 7) << "a second start loads nothing";
    EXPECT_EQ(Stamp(), "1000.000");

    tf::LogCapture log;
    MasterControl later(std::make_unique<SimulatedAdNetwork>());
    later.Init();
    EXPECT_EQ(MasterControl::Instance(), services.get()) << "the first facade serves the run";
    EXPECT_FALSE(later.isInitialised());
    EXPECT_TRUE(log.Contains("A second service facade was made; the first one serves the run"));

    // The later facade is still alive here, yet it does not take over: Instance() becomes null.
    services.reset();
    EXPECT_EQ(MasterControl::Instance(), nullptr);
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
}

TEST_F(MasterControlTest, TestModeShowsNoAdsAndPaysRewardsAtOnce) {
    auto services = Start(/*testMode=*/true);
    // Level, level starts and elapsed time would all allow an interstitial, so the refusal below
    // can come only from test mode.
    Utils::set_pLevel(5);
    MasterAdsController::countGame = 10;
    now += 1000.0;

    services->ShowBanner();
    EXPECT_FALSE(ads->bannerVisible());
    EXPECT_FALSE(services->ShowInterstitialAd());
    EXPECT_FALSE(ads->interstitialOpen());

    std::vector<bool> answers;
    services->ShowRewardedAd([&](bool rewarded) { answers.push_back(rewarded); });
    EXPECT_EQ(answers, std::vector<bool>{true}) << "called back before any frame";
    EXPECT_EQ(ads->rewardedShown(), 0) << "nothing is shown";
    Advance(*services, 3.0);
    EXPECT_EQ(answers, std::vector<bool>{true}) << "and only once";
}

TEST_F(MasterControlTest, TheBannerIsShownOutsideTestMode) {
    auto services = Start();
    services->ShowBanner();
    EXPECT_TRUE(ads->bannerVisible());
}

TEST_F(MasterControlTest, OnEarlyLevelsTheSecondLevelStartAfterAnInterstitialAllowsTheNext) {
    auto services = Start();
    Utils::set_pLevel(1);
    MasterAdsController::countGame = 5;
    EXPECT_FALSE(services->ShowInterstitialAd()) << "never on the tutorial level";

    Utils::set_pLevel(6);
    // No time has passed since the start's stamp; the five level starts alone let this one
    // through.
    ASSERT_TRUE(services->ShowInterstitialAd());
    EXPECT_TRUE(ads->interstitialOpen());
    EXPECT_EQ(MasterAdsController::countGame, 5) << "nothing is reset until the ad closes";
    Advance(*services, 1.0);
    EXPECT_TRUE(ads->interstitialOpen());
    // The ad closes on the last frame of this second, at 1002, which is the stamp expected below.
    Advance(*services, 1.0);
    ASSERT_FALSE(ads->interstitialOpen());
    EXPECT_EQ(MasterAdsController::countGame, 0) << "closing resets the level starts";
    EXPECT_EQ(Stamp(), "1002.000") << "and the stamp";

    EXPECT_FALSE(services->ShowInterstitialAd());
    ++MasterAdsController::countGame;  // the next level starts
    EXPECT_FALSE(services->ShowInterstitialAd());
    ++MasterAdsController::countGame;
    EXPECT_TRUE(services->ShowInterstitialAd()) << "the second level start allows the next";
    Advance(*services, 2.0);

    // Set after the second ad has closed at 1004, since closing puts the count back to 0. With one
    // start, only time can help: 1063 is too early, 1064 is enough.
    MasterAdsController::countGame = 1;
    Advance(*services, 59.0);
    EXPECT_FALSE(services->ShowInterstitialAd());
    Advance(*services, 1.0);
    EXPECT_TRUE(services->ShowInterstitialAd()) << "or 60 seconds do";
}

TEST_F(MasterControlTest, AnInterstitialThatFailsToShowAlsoResetsThePacing) {
    auto services = Start();
    Utils::set_pLevel(6);
    ads->failInterstitial = true;
    MasterAdsController::countGame = 3;
    now = 1500.0;
    EXPECT_TRUE(services->ShowInterstitialAd()) << "the request reached the ad layer";
    // One frame is enough for the failure to be reported, and it resets the count and stamps the
    // time as a normal close does.
    services->Tick(1.0f / 60.0f);
    EXPECT_EQ(ads->interstitialsShown(), 0);
    EXPECT_EQ(MasterAdsController::countGame, 0);
    EXPECT_EQ(Stamp(), "1500.000");
}

TEST_F(MasterControlTest, ARewardedAdCallsBackAfterTheVideoAndPushesTheNextInterstitialBack) {
    auto services = Start();
    Utils::set_pLevel(6);
    std::vector<bool> answers;
    services->ShowRewardedAd([&](bool rewarded) { answers.push_back(rewarded); });
    Advance(*services, 1.0);
    EXPECT_TRUE(answers.empty()) << "the video is still running";
    Advance(*services, 0.5);
    EXPECT_EQ(answers, std::vector<bool>{true});
    Advance(*services, 5.0);
    EXPECT_EQ(answers, std::vector<bool>{true}) << "the callback is forgotten after its answer";

    // Paid out at 1001.5: the stamp is 1016.5, so 60 s are reached at 1076.5, not at 1061.5.
    now = 1075.0;
    // 73.5 seconds have passed since the payout but only 58.5 since the stamp, and no level start
    // has been counted.
    EXPECT_FALSE(services->ShowInterstitialAd());
    now = 1076.5;
    EXPECT_TRUE(services->ShowInterstitialAd());
}

TEST_F(MasterControlTest, AFailedRewardedAdCallsBackFalseAndPaysNothing) {
    auto services = Start();
    ads->failRewarded = true;
    std::vector<bool> answers;
    services->ShowRewardedAd([&](bool rewarded) { answers.push_back(rewarded); });
    Advance(*services, 2.0);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // This is still the stamp from Init.
    EXPECT_EQ(Stamp(), "1000.000") << "no extra seconds without a reward";
}

TEST_F(MasterControlTest, ANewerRewardedRequestReplacesTheKeptCallback) {
    auto services = Start();
    int firstCalls = 0;
    std::vector<bool> second;
    services->ShowRewardedAd([&](bool) { ++firstCalls; });
    Advance(*services, 1.0);
    // Comes while the first video is still running; from here on only the second callback can be
    // answered, and it is answered once.
    services->ShowRewardedAd([&](bool rewarded) { second.push_back(rewarded); });
    Advance(*services, 5.0);
    EXPECT_EQ(firstCalls, 0) << "the replaced callback is never called";
    EXPECT_EQ(second, std::vector<bool>{true});

    // A callback may ask for the next ad at once.
    int chained = 0;
    services->ShowRewardedAd([&](bool) {
        // The new request is made from inside the running callback, so the facade must let go of
        // the old callback before calling it, or the new one would be lost. Two videos of 1.5
        // seconds fit into the 4 seconds below.
        if (++chained == 1) services->ShowRewardedAd([&](bool) { ++chained; });
    });
    Advance(*services, 4.0);
    EXPECT_EQ(chained, 2);
}

TEST(LevelEventName, WritesTheLevelWithAtLeastThreeDigits) {
    EXPECT_EQ(LevelEventName(1), "Level_0_001");
    EXPECT_EQ(LevelEventName(42), "Level_0_042");
    EXPECT_EQ(LevelEventName(100), "Level_0_100");
    // Three digits are a minimum width, so longer numbers are written in full.
    EXPECT_EQ(LevelEventName(1234), "Level_0_1234");
    EXPECT_EQ("Coin_Level_0_" + ThreeDigitLevel(9) + "_Ads", "Coin_Level_0_009_Ads");
}
