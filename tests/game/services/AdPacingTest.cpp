/*
 * Checks when MasterAdsController lets an interstitial through, judged by the level, the level
 * starts counted and the seconds since the last one. Rows of cases run first against the built-in
 * thresholds, then against lists written to the preference store. The other tests follow the
 * stamp, a time kept in the store as text. The controller reads time through a lambda over the
 * fixture's now, so assigning now is how time passes here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "game/services/MasterAdsController.h"

namespace {

struct Case {
    int level;
    int countGame;
    double seconds;  // since the last interstitial
    bool allowed;
};

std::string Describe(const Case& c) {
    return "level " + std::to_string(c.level) + ", " + std::to_string(c.countGame) + " level starts, " +
           std::to_string(c.seconds) + " s";
}

class AdPacing : public ServicesTest {
  protected:
    void Check(const std::vector<Case>& cases) {
        MasterAdsController ads([this] { return now; });
        for (const Case& c : cases) {
            SCOPED_TRACE(Describe(c));
            now = 1000.0;
            // Closing comes before the count is set: it stamps the time 1000 and closing an
            // interstitial resets countGame, which would wipe the case's own value.
            ads.OnInterstitialClosed();
            now = 1000.0 + c.seconds;
            MasterAdsController::countGame = c.countGame;
            EXPECT_EQ(ads.CanShowInterstitial(c.level), c.allowed);
        }
    }
};

}  // namespace

TEST_F(AdPacing, TheDefaultsFollowTheBandTable) {
    // Rows sit on both sides of the limits, which are inclusive: on level 14 with one start, 59.9
    // seconds fail and 60.0 pass.
    Check({
        // Level 1 never gets one, whatever the count and the time.
        {1, 0, 0.0, false},
        {1, 50, 100000.0, false},
        // Levels 2 to 14: two level starts or 60 seconds.
        {2, 1, 59.0, false},
        {2, 2, 0.0, true},
        {2, 0, 60.0, true},
        {14, 1, 59.9, false},
        {14, 1, 60.0, true},
        {14, 2, 1.0, true},
        // 15 to 34: 55 seconds.
        {15, 1, 54.9, false},
        {15, 1, 55.0, true},
        {34, 0, 55.0, true},
        // 35 to 59: 50 seconds.
        {35, 1, 49.9, false},
        {35, 0, 50.0, true},
        {59, 1, 50.0, true},
        // 60 and above: 48 seconds; the fifth threshold (100) starts no band of its own.
        {60, 1, 47.9, false},
        {60, 1, 48.0, true},
        {100, 1, 47.9, false},
        {100, 0, 48.0, true},
        {100, 2, 0.0, true},
    });
}

TEST_F(AdPacing, SettingsInTheStoreReplaceTheDefaultsAndBrokenOnesAreIgnored) {
    // Level 8 falls in the band that begins at 7, the third, so the third entries apply: 3 starts
    // or 30 seconds. Level 50 stays in the fourth band, with 4 starts or 40 seconds.
    Store().SetString(MasterAdsController::kLevelKey, "3,5,7,9,11");
    Store().SetString(MasterAdsController::kPlayKey, "1, 2, 3, 4, 5");
    Store().SetString(MasterAdsController::kTimeNormalKey, "10,20,30,40,50");
    Check({
        {2, 9, 1000.0, false},
        {3, 1, 0.0, true},
        {4, 0, 9.9, false},
        {4, 0, 10.0, true},
        {5, 1, 19.0, false},
        {5, 2, 0.0, true},
        {8, 2, 29.0, false},
        {8, 3, 0.0, true},
        {9, 3, 39.0, false},
        {50, 4, 0.0, true},
        {50, 0, 40.0, true},
    });

    tf::LogCapture log;
    // One bad entry discards the whole list, so level 2 is back on the default of two starts or 60
    // seconds.
    Store().SetString(MasterAdsController::kLevelKey, "3,five,7,9,11");
    Store().SetString(MasterAdsController::kPlayKey, "4");
    Store().DeleteKey(MasterAdsController::kTimeNormalKey);
    Check({
        {1, 9, 1000.0, false},
        {2, 1, 59.0, false},
        {2, 2, 0.0, true},
        {2, 0, 60.0, true},
    });
    EXPECT_TRUE(log.ContainsPart("\"AdSetting_level\" = \"3,five,7,9,11\" is not a list of whole numbers"));
    EXPECT_TRUE(log.ContainsPart("\"AdSetting_play\" = \"4\" is not a list of whole numbers"));
}

TEST_F(AdPacing, ARewardedAdPushesTheStampByTheExtraSeconds) {
    MasterAdsController ads([this] { return now; });
    ads.Init();
    EXPECT_EQ(Stamp(), "1000.000");
    now = 1010.0;
    ads.OnRewardedPaid();
    EXPECT_EQ(Stamp(), "1025.000") << "now plus the default 15 extra seconds";

    // 1084.9 is only 59.9 seconds after the stamp of 1025. countGame is 0, so time alone decides.
    now = 1010.0 + 60.0 + 14.9;
    EXPECT_FALSE(ads.CanShowInterstitial(5));
    now = 1010.0 + 60.0 + 15.0;
    EXPECT_TRUE(ads.CanShowInterstitial(5));

    Store().SetInt(MasterAdsController::kTimeRewardKey, 30);
    // The clock stands at 1085, and the new stamp is counted from there, not from the old stamp:
    // 1085 + 30 = 1115, and later 1085 + 5 = 1090.
    ads.OnRewardedPaid();
    EXPECT_EQ(Stamp(), "1115.000") << "the extra seconds come from the store";
    Store().SetString(MasterAdsController::kTimeRewardKey, "5");
    ads.OnRewardedPaid();
    EXPECT_EQ(Stamp(), "1090.000") << "also when the remote settings wrote them as text";
}

TEST_F(AdPacing, AMissingStampCountsAsLongAgoAndABrokenOneTooWithAWarning) {
    MasterAdsController ads([this] { return now; });
    EXPECT_TRUE(ads.CanShowInterstitial(2)) << "no stamp yet";

    tf::LogCapture log;
    Store().SetString(MasterAdsController::kStampKey, "yesterday");
    EXPECT_TRUE(ads.CanShowInterstitial(2));
    EXPECT_TRUE(log.ContainsPart("\"TimeToShowAds\" = \"yesterday\" is not a time"));

    // A stamp far ahead (the clock was set back) waits no longer than after a rewarded ad.
    Store().SetString(MasterAdsController::kStampKey, "999999999.000");
    // Asking also rewrites the stamp, to 1000 plus the default 15 seconds. The next two questions
    // come 59.5 and 60 seconds after 1015.
    EXPECT_FALSE(ads.CanShowInterstitial(2));
    EXPECT_TRUE(log.ContainsPart("\"TimeToShowAds\" = \"999999999.000\" lies in the future; moved to now"));
    EXPECT_EQ(Stamp(), "1015.000");
    now += 60.0 + 14.5;
    EXPECT_FALSE(ads.CanShowInterstitial(2));
    now += 0.5;
    EXPECT_TRUE(ads.CanShowInterstitial(2));
}
