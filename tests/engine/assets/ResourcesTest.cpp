/*
 * Loads JSON and text from a throwaway data folder and checks both the result and the log line
 * that goes with each failure. The fixture writes its files, points the shared resource root at
 * them, and puts the old root back afterwards. Failures come back as an empty optional, so the log
 * is what tells a missing file, a parse error and a refused path apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;
using tf::Resources;

namespace {

// A data root with a few files, and a secret file beside it that no resource path may reach.
class ResourcesTest : public testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart, and the counter keeps the fixtures of one
        // process apart.
        base_ = fs::temp_directory_path() /
                ("tilefall-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(base_);
        fs::create_directories(base_ / "data" / "Level");
        Write("data/Level/Level_1.json", R"({"size": 4, "enemy": 3, "timeCountDown": 3.9})");
        // The value after "enemy" is missing on the second line of the text, which is where the
        // parse error must point.
        Write("data/Level/Broken.json", "{\"size\": 4,\n \"enemy\": }");
        Write("data/notes.txt", "plain text\nsecond line");
        Write("data/empty.txt", "");
        Write("data/a..b.json", "[1, 2]");
        Write("secret.json", R"({"secret": true})");
        // The root is static and outlives the fixture, so it is saved before being replaced and
        // TearDown can restore it.
        previousRoot_ = Resources::Root();
        Resources::SetRoot(base_ / "data");
    }
    void TearDown() override {
        Resources::SetRoot(previousRoot_);
        // With an error code remove_all reports a file system failure instead of throwing, so a
        // failed clean-up does not fail the test.
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(base_ / relative, std::ios::binary) << text;
    }

    fs::path base_;
    fs::path previousRoot_;
};

}  // namespace

TEST_F(ResourcesTest, LoadsJsonAndTextUnderTheRoot) {
    tf::LogCapture log;
    const auto level = Resources::LoadJson("Level/Level_1");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ((*level)["size"], 4);
    EXPECT_EQ((*level)["enemy"], 3);
    EXPECT_DOUBLE_EQ((*level)["timeCountDown"].get<double>(), 3.9);

    EXPECT_EQ(Resources::LoadText("notes.txt"), "plain text\nsecond line");
    EXPECT_EQ(Resources::LoadText("empty.txt"), "");
    // Two dots inside a name are not a step up.
    EXPECT_EQ(Resources::LoadJson("a..b"), nlohmann::json::array({1, 2}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, AMissingResourceIsLoggedAndEmpty) {
    tf::LogCapture log;
    // LoadJson adds ".json" itself, so the log names "Level_999.json"; LoadText takes the name as
    // given.
    EXPECT_EQ(Resources::LoadJson("Level/Level_999"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Level"), std::nullopt);  // a folder is not a resource
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("\"Level/Level_999.json\""), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("Missing resource"), std::string::npos) << log.Lines()[0];
}

TEST_F(ResourcesTest, MalformedJsonIsLoggedWithThePathAndTheParseError) {
    tf::LogCapture log;
    EXPECT_EQ(Resources::LoadJson("Level/Broken"), std::nullopt);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find("\"Level/Broken.json\""), std::string::npos) << line;
    EXPECT_NE(line.find("parse error"), std::string::npos) << line;
    EXPECT_NE(line.find("line 2"), std::string::npos) << line;
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    // Adding ".json" to this absolute path names a file that exists, so a load that followed it
    // would succeed. Joining an absolute path to a root with the path operator discards the root.
    const std::string outside = (base_ / "secret").string();
    for (const std::string& path : {outside, std::string("../secret"), std::string("Level/../../secret"),
                                    std::string(".."), std::string("")}) {
        tf::LogCapture log;
        EXPECT_EQ(Resources::LoadJson(path), std::nullopt) << path;
        // For ".." and "" the suffix makes the ordinary names "...json" and ".json", so this call
        // need only fail with one line; the refusal wording is checked on the LoadJson line.
        EXPECT_EQ(Resources::LoadText(path + ".json"), std::nullopt) << path;
        ASSERT_EQ(log.Lines().size(), 2u) << path;
        EXPECT_NE(log.Lines()[0].find("Refused resource path"), std::string::npos) << log.Lines()[0];
    }
    tf::LogCapture log;
    EXPECT_EQ(Resources::LoadText(""), std::nullopt);
    EXPECT_TRUE(log.ContainsPart("Refused resource path"));
}

TEST_F(ResourcesTest, WithoutARootNothingLoads) {
    Resources::SetRoot({});
    tf::LogCapture log;
    EXPECT_EQ(Resources::LoadJson("Level/Level_1"), std::nullopt);
    EXPECT_TRUE(log.ContainsPart("no data folder was set"));
}
