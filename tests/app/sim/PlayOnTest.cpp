// The headless runner playing on as a player does: the bot goes through the win and lose screens
// with taps on their buttons, and the save data moves on by the screens' own rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/SimRunner.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Random.h"
#include "game/characters/EnemyBase.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterAdsController.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/services/Vibrator.h"

namespace {
// The coins a win pays when the wheel pays nothing.
constexpr int kLevelReward = 90;

// The amounts the wheel may pay: 2, 3, 4 or 5 times the level's 90 coins.
bool IsZoneAmount(int coins) {
    return coins == 180 || coins == 270 || coins == 360 || coins == 450;
}

/// A fresh save in a temporary folder and the service facade on engine time, as tilefall-sim's
/// main sets them up; the runner then builds its own scene.
class PlayOn : public testing::Test {
  protected:
    // Runs before each test, and by hand between the cases of the skin test, so it must start from
    // scratch each time.
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart and the counter keeps the SetUp calls of one
        // run apart.
        folder = std::filesystem::temp_directory_path() /
                 ("tilefall-playon-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can come round again, so a folder left by an earlier run is emptied first;
        // otherwise its save would be read as this test's.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The store is shared by the whole process, so it is closed before being opened on the new
        // folder. The check then makes sure it is persistent, as the tests read back what was
        // saved.
        tf::PreferenceStore::Close();
        ASSERT_TRUE(tf::PreferenceStore::Open(folder).persistent());
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        ResetStatics();
    }
    // Takes things down in order of use: the services first, then the pointer into their ad
    // network, then the static events, whose handlers could otherwise outlive the scene that added
    // them. The store closes before its folder is deleted.
    void TearDown() override {
        services.reset();
        network = nullptr;
        GameMaster::OnResetLevel.Clear();
        GameMaster::OnNotifyEnemyNewStep.Clear();
        GameMaster::OnNotifyEnemyMove.Clear();
        tf::PreferenceStore::Close();
        ResetStatics();
        // With an error code remove_all does not throw, so a failed delete does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // These values are static and outlive a fixture; without the reset one test's counts and save
    // data would show up in the next.
    static void ResetStatics() {
        Utils::ResetToDefaults();
        MasterAdsController::countGame = 0;
        GameManager::countingTurn = 0;
        EnemyBase::IsOnSound = true;
        Vibrator::ResetCounts();
    }

    /// Loads the save data through the facade; rewarded ads fail with `failAds`.
    void StartServices(bool failAds = false) {
        auto simulated = std::make_unique<SimulatedAdNetwork>();
        simulated->failRewarded = failAds;
        // The pointer is taken before the move, which leaves `simulated` null. It stays usable
        // only while `services` lives.
        network = simulated.get();
        services = std::make_unique<MasterControl>(std::move(simulated), false);
        // The clock reads the same variable that Play hands to the runner, so services and scene
        // share one time. The clock and the data folder are set before Init, which loads the save.
        services->SetClock([this] { return engineSeconds; });
        services->SetDataFolder(folder);
        services->Init();
    }

    /// Plays on from the saved level (or `level`) for `attempts` attempts.
    SimReport Play(int attempts, int level = 0, std::uint32_t seed = 1) {
        // Sets only the fields a run always needs; choices such as `wheelEvery` or `throwAttempts`
        // must be made in `options` before the call and are kept.
        options.seed = seed;
        options.bot = true;
        options.playOn = true;
        options.attempts = attempts;
        options.level = level;
        tf::Random::InitState(seed);
        return RunAttempts(options, &engineSeconds);
    }

    /// Replays the screens' rules over `report` from the save's `level` and `coins`: a win moves
    /// the level on by one and pays 90 coins, or the wheel's amount when the bot claimed it; a loss
    /// changes nothing. Every attempt must play the level the save held and end with its coins.
    static void ExpectTheSaveFollowsTheScreens(const SimReport& report, int level, int coins) {
        // `level` and `coins` are running totals. From level 1 with 0 coins, a plain win must
        // leave 90 coins and make the next attempt play level 2; a loss after that must stay on
        // level 2 with 90.
        for (const AttemptResult& a : report.attempts) {
            SCOPED_TRACE("attempt on level " + std::to_string(a.level) + ": " + a.result + ", " + a.path);
            EXPECT_EQ(a.level, level);
            if (a.result == "win") {
                int paid = kLevelReward;
                // The amount starts 6 characters in, after "wheel+", and stoi stops at the first
                // character that is not a digit: "wheel+270 > next" gives 270. "wheel:no-ad" does
                // not match, so the 90 stands.
                if (const auto at = a.path.find("wheel+"); at != std::string::npos) {
                    paid = std::stoi(a.path.substr(at + 6));
                    EXPECT_TRUE(IsZoneAmount(paid)) << paid;
                }
                EXPECT_TRUE(a.path.ends_with("next"));
                ++level;
                coins += paid;
            } else {
                EXPECT_EQ(a.result, "lose");
                EXPECT_EQ(a.path, "retry");
            }
            EXPECT_EQ(a.coins, coins);
        }
        // The loop checks only what the report says; these two compare the save itself with the
        // totals after the last attempt.
        EXPECT_EQ(Utils::pLevel(), level);
        EXPECT_EQ(Utils::Coin(), coins);
    }

    // Counts the wins, each comparison adding 1 or 0.
    static int Wins(const SimReport& report) {
        int wins = 0;
        for (const AttemptResult& a : report.attempts)
            wins += a.result == "win";
        return wins;
    }

    std::filesystem::path folder;
    // Engine time in seconds, passed by address to the runner and read by the services' clock.
    double engineSeconds = 0.0;
    std::unique_ptr<MasterControl> services;
    // Not owned: it points into `services` and is null before StartServices and after TearDown.
    SimulatedAdNetwork* network = nullptr;
    SimOptions options;
    tf::LogCapture log;
};
}  // namespace

// Only the first win is demanded, so the expected values are worked out from the number of wins:
// two give level 3, 180 coins and 40 on the skin bar.
TEST_F(PlayOn, WinsFromAFreshSaveMoveTheLevelTheCoinsAndTheSkinBarOn) {
    StartServices();
    // Zero keeps the bot off the wheel, so each win pays exactly 90.
    options.wheelEvery = 0;
    const SimReport report = Play(2);
    ASSERT_EQ(report.attempts.size(), 2u);
    EXPECT_TRUE(report.playOn);
    EXPECT_EQ(report.attempts[0].level, 1) << "a fresh save starts on the tutorial";
    const int wins = Wins(report);
    ASSERT_GE(wins, 1) << "the bot wins the tutorial at least";
    ExpectTheSaveFollowsTheScreens(report, 1, 0);
    for (const AttemptResult& a : report.attempts) {
        if (a.result == "win") {
            EXPECT_EQ(a.path, "next") << "no wheel was asked for";
        }
    }
    EXPECT_EQ(Utils::pMaxLevel(), 1 + wins);
    EXPECT_EQ(Utils::Progress(), 20 * wins);
    EXPECT_EQ(Utils::LevelProgress(), 1 + wins);
    EXPECT_EQ(network->rewardedShown(), 0);
    // What the screens wrote is in the store, not only in memory.
    tf::PreferenceStore& store = tf::PreferenceStore::Shared();
    // Read from the store by key, past Utils, to prove that the values were written there.
    EXPECT_EQ(store.GetInt("COIN"), kLevelReward * wins);
    EXPECT_EQ(store.GetInt("PROGRESS"), 20 * wins);
}

TEST_F(PlayOn, ALossGoesThroughRetryAndTheNextAttemptPlaysTheSameLevel) {
    StartServices();
    options.wheelEvery = 0;
    // Attempts are numbered from 0, so this loses both of the two played.
    options.throwAttempts = {0, 1};
    // Starts on level 2 although the fresh save stands at 1, so staying on the level can be told
    // from falling back to the first.
    const SimReport report = Play(2, 2);
    ASSERT_EQ(report.attempts.size(), 2u);
    for (const AttemptResult& lost : report.attempts) {
        EXPECT_EQ(lost.level, 2);
        EXPECT_EQ(lost.result, "lose") << "the bot ran to a wrong tile";
        EXPECT_EQ(lost.path, "retry");
        EXPECT_EQ(lost.coins, 0);
    }
    EXPECT_EQ(Utils::pLevel(), 2);
    EXPECT_EQ(Utils::Coin(), 0);
    EXPECT_EQ(Utils::Progress(), 0) << "a loss leaves the skin bar alone";
    EXPECT_EQ(Utils::LevelProgress(), 1);
    EXPECT_GE(network->interstitialsShown(), 1) << "the loss asked for its interstitial";
}

// With an ad that succeeds, the zone's amount replaces the 90. The paid sum is read from the path
// and must match the attempt's coins, the save and one rewarded ad shown.
TEST_F(PlayOn, TheWheelsAdPaysTheZoneInPlaceOfTheNinety) {
    StartServices();
    options.wheelEvery = 1;
    const SimReport report = Play(1);
    ASSERT_EQ(report.attempts.size(), 1u);
    const AttemptResult& a = report.attempts[0];
    ASSERT_EQ(a.result, "win");
    ASSERT_TRUE(a.path.starts_with("wheel+")) << a.path;
    EXPECT_TRUE(a.path.ends_with(" > next")) << a.path;
    const int paid = std::stoi(a.path.substr(6));
    EXPECT_TRUE(IsZoneAmount(paid)) << paid;
    EXPECT_EQ(a.coins, paid) << "the zone's amount, not 90 more on top";
    EXPECT_EQ(Utils::Coin(), paid);
    EXPECT_EQ(Utils::pLevel(), 2);
    EXPECT_EQ(network->rewardedShown(), 1);
    EXPECT_TRUE(log.Contains("Analytics: Coin_Level_0_001_Ads"));
}

// The ad fails, so the path records the try, the win still pays 90, and neither the count of
// rewarded ads nor the log shows one.
TEST_F(PlayOn, AFailedWheelAdPaysOnlyTheNinetyAndNextPlaysOn) {
    StartServices(true);
    options.wheelEvery = 1;
    const SimReport report = Play(1);
    ASSERT_EQ(report.attempts.size(), 1u);
    const AttemptResult& a = report.attempts[0];
    ASSERT_EQ(a.result, "win");
    EXPECT_EQ(a.path, "wheel:no-ad > next");
    EXPECT_EQ(a.coins, kLevelReward);
    EXPECT_EQ(Utils::Coin(), kLevelReward);
    EXPECT_EQ(Utils::pLevel(), 2);
    EXPECT_EQ(network->rewardedShown(), 0);
    EXPECT_FALSE(log.ContainsPart("_Ads"));
}

// Covers the three answers to a full skin bar. Only a claim whose ad succeeds gives the skin and
// puts it on; in each case the bar empties, the win pays 90 and the next level opens.
TEST_F(PlayOn, AFullBarOffersTheSkinAndTheBotsAnswerDecidesWhetherItIsOwned) {
    struct Case {
        const char* name;
        int claimEvery;
        bool failAds;
        const char* path;
        bool owned;
    };
    const Case cases[] = {
        {"claimed", 1, false, "claim > ok > next", true},
        {"declined", 0, false, "decline > next", false},
        {"claim without an ad", 1, true, "claim:no-ad > decline > next", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture object, so each gets a fresh folder, store and statics by
        // hand. The framework's own TearDown cleans up after the last.
        TearDown();
        SetUp();
        // SetUp leaves this member alone, so the time of the case before would carry over.
        engineSeconds = 0.0;
        StartServices(c.failAds);
        // Set after StartServices, which loads the save. A win adds 20, so starting from 80 this
        // one win fills the bar.
        Utils::set_Progress(80);
        // Drops what the previous case and Play left in the options before this case's choices go
        // in.
        options = SimOptions{};
        options.wheelEvery = 0;
        options.claimEvery = c.claimEvery;
        const SimReport report = Play(1);
        ASSERT_EQ(report.attempts.size(), 1u);
        const AttemptResult& a = report.attempts[0];
        ASSERT_EQ(a.result, "win");
        EXPECT_EQ(a.path, c.path);
        EXPECT_EQ(a.coins, kLevelReward) << "the skin costs an ad, never coins";
        EXPECT_EQ(Utils::CheckUnlockSkin("imposter"), c.owned);
        EXPECT_EQ(Utils::SKIN(), c.owned ? "imposter" : "stickman");
        EXPECT_EQ(Utils::Progress(), 0) << "the full bar starts again";
        // The target must move on even when the skin was declined, or the same one would be
        // offered again.
        EXPECT_NE(tf::PreferenceStore::Shared().GetString(Utils::NEXTSKINGET), "imposter")
            << "the bar fills towards another skin";
        EXPECT_EQ(Utils::pLevel(), 2);
    }
}
