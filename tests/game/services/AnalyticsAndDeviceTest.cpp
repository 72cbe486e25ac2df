/*
 * Tests the event log, the vibration switch and the review prompt on top of the temporary save.
 * Events are checked twice, in the captured log and in a text file beside the save, and the save
 * is opened through sqlite3 itself to show that events add no table to it. Vibrator keeps its
 * device and counters in statics, so its tests install a recording lambda and remove it again. The
 * review prompt is a scene component and advances only as the tests run frames.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/scene/Scene.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/InApReview.h"
#include "game/services/Vibrator.h"

namespace {

// A file that cannot be opened gives an empty list, so a missing events file shows up as a failed
// comparison.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The tables of the save file, as another SQLite client sees them.
std::vector<std::string> SaveTables(const std::filesystem::path& folder) {
    std::vector<std::string> tables;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((folder / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    // The check on statement skips the loop when the query could not be prepared; the expectation
    // above has then already failed.
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Finalizing null does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return tables;
}

using AnalyticsManagerTest = ServicesTest;
using VibratorTest = ServicesTest;
using InApReviewTest = ServicesTest;

}  // namespace

TEST_F(AnalyticsManagerTest, EventsAreLoggedAndAppendedToTheEventsFileApartFromTheSave) {
    Store().SetInt("COIN", 5);
    {
        // The inner scope ends the first manager, which clears Instance() and lets the next block
        // stand for a second run on the same folder.
        AnalyticsManager analytics(folder);
        EXPECT_EQ(AnalyticsManager::Instance(), &analytics);
        tf::LogCapture log;
        analytics.LogEvent(LevelEventName(3));
        analytics.LogEvent("SHOP");
        EXPECT_TRUE(log.Contains("Analytics: Level_0_003"));
        EXPECT_TRUE(log.Contains("Analytics: SHOP"));
        EXPECT_EQ(analytics.count(), 2);
    }
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
    {
        AnalyticsManager nextRun(folder);
        nextRun.LogEvent("SHOP_BUY_SKIN");
        // The line break is written as a space; otherwise this event would take two lines in the
        // file.
        nextRun.LogEvent("two\nlines");
    }
    EXPECT_EQ(ReadLines(folder / "analytics-events.log"),
              (std::vector<std::string>{"Level_0_003", "SHOP", "SHOP_BUY_SKIN", "two lines"}))
        << "a later run appends; one event per line";
    EXPECT_EQ(SaveTables(folder), std::vector<std::string>{"prefs"}) << "the save keeps its one table";
}

TEST_F(AnalyticsManagerTest, AnUnwritableEventsFileIsWarnedOnceAndEventsAreStillLogged) {
    // The parent folder does not exist either, so the events file cannot be opened.
    AnalyticsManager analytics(folder / "missing" / "folder");
    tf::LogCapture log;
    analytics.LogEvent("SHOP");
    analytics.LogEvent("SHOP");
    EXPECT_EQ(log.Count("Analytics: SHOP"), 2);
    EXPECT_EQ(analytics.count(), 2);
    int warnings = 0;
    // Only the start of the message is compared, since the rest depends on the temporary path;
    // rfind with position 0 matches at the beginning only.
    for (const std::string& line : log.Lines())
        warnings += line.rfind("Analytics events cannot be written to ", 0) == 0;
    EXPECT_EQ(warnings, 1);

    // Without a folder the manager has no events file at all and just logs.
    AnalyticsManager onlyLogged;
    EXPECT_FALSE(onlyLogged.eventsFile().has_value());
    onlyLogged.LogEvent("EndGame_Skin");
    EXPECT_TRUE(log.Contains("Analytics: EndGame_Skin"));
}

TEST_F(VibratorTest, VibratesOnlyWhileTheSettingIsOn) {
    std::vector<std::int64_t> device;
    // The lambda holds a reference to the local vector, so the device must be removed before the
    // test returns, or a later vibration would write to a dead object.
    Vibrator::SetDevice([&](std::int64_t ms) { device.push_back(ms); });
    Vibrator::ResetCounts();

    Utils::set_Vibrator(false);
    Vibrator::Vibrate(70);
    EXPECT_EQ(Vibrator::count, 0);
    EXPECT_TRUE(device.empty()) << "no effect with vibration off";

    Utils::set_Vibrator(true);
    Vibrator::Vibrate(70);
    Vibrator::Vibrate(40);
    // A length of 0 is neither counted nor passed on, which leaves 2 calls and 70 + 40 = 110
    // milliseconds.
    Vibrator::Vibrate(0);
    EXPECT_EQ(Vibrator::count, 2);
    EXPECT_EQ(Vibrator::totalMilliseconds, 110);
    EXPECT_EQ(device, (std::vector<std::int64_t>{70, 40}));

    Vibrator::SetDevice(nullptr);
    Vibrator::ResetCounts();
}

TEST_F(VibratorTest, StopReachesTheDeviceWhateverTheSettingAndIsNotCounted) {
    std::vector<std::int64_t> device;
    Vibrator::SetDevice([&](std::int64_t ms) { device.push_back(ms); });
    Vibrator::ResetCounts();
    Vibrator::Vibrate(70);
    Utils::set_Vibrator(false);  // turned off while it runs
    Vibrator::Stop();
    // The 0 is what Stop sends to the device; Vibrate drops that value, so the two cannot be
    // confused here.
    EXPECT_EQ(device, (std::vector<std::int64_t>{70, 0}));
    EXPECT_EQ(Vibrator::count, 1);
    Vibrator::SetDevice(nullptr);
    Vibrator::Stop();  // no device: nothing to stop
    Vibrator::ResetCounts();
}

TEST_F(InApReviewTest, MarksTheReviewAsAskedAtOnceAndRunsTheFlowAfterwards) {
    tf::Scene scene;
    InApReview& review = scene.CreateObject("review").AddComponent<InApReview>();
    ASSERT_EQ(InApReview::Instance(), &review);
    ASSERT_FALSE(Utils::Rate());

    tf::LogCapture log;
    InApReview::Instance()->ShowReview();
    EXPECT_TRUE(log.Contains("Review"));
    EXPECT_TRUE(Utils::Rate()) << "without waiting for the flow";
    EXPECT_EQ(Store().GetInt("RATE"), 1);
    EXPECT_EQ(review.flowsLaunched(), 0) << "the review information has not arrived yet";

    scene.clock().SetTimeScale(0.0f);  // the flow runs over a paused game too
    // 31 frames are just over half a second, enough for the review information to arrive and the
    // flow to start. The 121 frames further down, just over two seconds, see it finish.
    for (int i = 0; i < 31; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(review.flowsLaunched(), 1);
    EXPECT_TRUE(review.hasReviewInfo());
    for (int i = 0; i < 121; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(review.flowsFinished(), 1);
    EXPECT_FALSE(review.hasReviewInfo()) << "the information is dropped after the flow";
}

TEST_F(InApReviewTest, AFailedRequestLaunchesNoFlowButTheReviewStaysAsked) {
    tf::Scene scene;
    InApReview& review = scene.CreateObject("review").AddComponent<InApReview>();
    review.failRequest = true;
    tf::LogCapture log;
    review.ShowReview();
    // 200 frames exceed the 152 in which the successful flow above is over, so a late launch would
    // be noticed.
    for (int i = 0; i < 200; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(review.flowsLaunched(), 0);
    EXPECT_TRUE(log.Contains("The store review information could not be had"));
    EXPECT_TRUE(Utils::Rate());
}
