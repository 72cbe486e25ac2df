// A save that names a skin the game no longer has.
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
