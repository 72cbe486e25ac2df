// A save that names a skin the game no longer has.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScenarioFixture.h"

using namespace scenario;

namespace {
class SkinScenario : public ScenarioTest {};
}  // namespace

TEST_F(SkinScenario, WornSkinThatNamesNoPlayableSkinFallsBackToStickman) {
    std::vector<std::string> warnings;
    const tf::Log::Sink previous = tf::Log::SetSink([&](tf::LogLevel level, std::string_view line) {
        if (level == tf::LogLevel::Warning) warnings.emplace_back(line);
    });
    // The last level has nine rivals: a player's skin left among their templates would show.
    Launch(Utils::ALL_LEVEL, 1,
           [] { tf::PreferenceStore::Shared().SetString("SKINCURRENT", "no-such-skin"); });
    tf::Log::SetSink(previous);

    ASSERT_NE(Game().mainCurrentCharacter, nullptr);
    EXPECT_EQ(Player().gameObject().name(), "stickman");
    EXPECT_EQ(Game().currentMainSkin, "stickman");
    EXPECT_EQ(Utils::SKIN(), "stickman");
    EXPECT_EQ(tf::PreferenceStore::Shared().GetString("SKINCURRENT"), "stickman");
    const bool warned = std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
        return line.find("no-such-skin") != std::string::npos;
    });
    EXPECT_TRUE(warned) << "a warning names the skin that was not found";
    ASSERT_FALSE(Rivals().empty());
    for (const EnemyBase* rival : Rivals())
        EXPECT_NE(rival->gameObject().name(), "stickman") << "a rival wears the player's skin";

    // And the level plays.
    Press();
    RunFor(2.0f);
    EXPECT_EQ(Game().state, GameState::FREE);
    EXPECT_FALSE(Player().dead());
    EXPECT_NEAR(Player().transform().position().y, Ground().startY + 0.4f, 0.2f);
}

// Whatever the save names as the worn skin, the player wears a real one, and loading writes no
// ownership key for a name that is not a skin. A real skin the player does not own yet (an edited
// save) is worn and owned, as wearing any skin owns it.
TEST_F(SkinScenario, AJunkWornSkinWritesNoOwnershipKey) {
    const std::string longName(100000, 'x');
    const struct {
        const char* name;
        std::function<void()> save;
        std::string worn;
    } cases[] = {
        {"empty", [] { tf::PreferenceStore::Shared().SetString("SKINCURRENT", ""); }, "stickman"},
        {"a number", [] { tf::PreferenceStore::Shared().SetInt("SKINCURRENT", 5); }, "stickman"},
        {"no such skin", [] { tf::PreferenceStore::Shared().SetString("SKINCURRENT", "nosuchskin"); },
         "stickman"},
        {"100000 characters", [&] { tf::PreferenceStore::Shared().SetString("SKINCURRENT", longName); },
         "stickman"},
        {"a skin not owned yet", [] { tf::PreferenceStore::Shared().SetString("SKINCURRENT", "ninja"); },
         "ninja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        const tf::Log::Sink previous = tf::Log::SetSink([&](tf::LogLevel level, std::string_view line) {
            if (level != tf::LogLevel::Info) warnings.emplace_back(line);
        });
        Launch(3, 1, [&] {
            tf::PreferenceStore::Shared().SetInt("NAME-GAME", 3);
            c.save();
        });
        tf::Log::SetSink(previous);

        EXPECT_EQ(Utils::SKIN(), c.worn);
        EXPECT_EQ(Player().gameObject().name(), c.worn);
        EXPECT_EQ(tf::PreferenceStore::Shared().GetString("SKINCURRENT"), c.worn);
        std::vector<std::string> owned;
        for (const std::string& key : tf::PreferenceStore::Shared().Keys())
            if (key.rfind("SKIN_", 0) == 0) owned.push_back(key);
        EXPECT_EQ(owned, std::vector<std::string>{"SKIN_" + c.worn});
        for (const std::string& line : warnings)
            EXPECT_LT(line.size(), 300u) << "a warning quotes a long name in part: " << line.substr(0, 300);
    }
}
