/*
 * Runs an EnemySpawn inside a complete test world and checks which rivals it creates, how a level
 * reset replaces them and when the last death wins. The fixture hands the roster its templates
 * before any frame has run, and the first frame then starts it. After that, a reset writes the
 * wanted count to the board and raises the level's reset event, which rebuilds the rivals within
 * the call. Tests read the outcome through the roster's handles, which turn empty once a rival is
 * gone. The player's skin and the random generator are shared by the whole process, so each test
 * sets them afresh through its own fixture.
 */
#include "game/characters/EnemySpawn.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/characters/TestFigures.h"

using figures::World;

namespace {

/// A level's world with a roster on the middle tile whose templates wear `skins`.
struct Roster {
    World world;
    // The roster and its entries hold plain pointers into these two lists, so the fixture owns the
    // records. Each record is allocated separately, which keeps its address fixed while the
    // vectors grow.
    std::vector<std::unique_ptr<SkinName>> names;
    std::vector<std::unique_ptr<DataGetSkin>> entries;
    EnemySpawn* roster = nullptr;

    Roster(const std::vector<std::string>& skins, const std::string& playerSkin, int level = 5)
        : world(level) {
        // Has to follow the world's construction, because that resets the saved values to their
        // defaults.
        Utils::set_SKIN(playerSkin);
        tf::GameObject& holder = world.scene->CreateObject("Enemies");
        holder.transform().SetPosition(world.TileTop(1, 1));
        roster = &holder.AddComponent<EnemySpawn>();
        for (const std::string& skin : skins) {
            names.push_back(std::make_unique<SkinName>(SkinName{skin}));
            auto entry = std::make_unique<DataGetSkin>();
            entry->nameSkin = names.back().get();
            // The skin goes into the template's name, so a rival's object name later tells which
            // template it came from.
            entry->model = figures::RivalTemplate("Rival_" + skin);
            roster->enemyPrefabs.push_back(entry.get());
            entries.push_back(std::move(entry));
        }
    }

    // Skips handles whose rival is gone, so the result can be shorter than the roster's own list.
    std::vector<EnemyBase*> Rivals() const {
        std::vector<EnemyBase*> out;
        for (const auto& handle : roster->enemies())
            if (handle) out.push_back(handle->GetComponent<EnemyBase>());
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (EnemyBase* rival : Rivals())
            out.push_back(rival->gameObject().name());
        return out;
    }
    /// Sets up the level again with `count` rivals, as a retry does.
    void Reset(int count) {
        // The count must be on the board before the event is raised, since the rivals are remade
        // during the raise and not in a later frame.
        world.ground->level.enemy = count;
        GameMaster::OnResetLevel.Raise();
    }
    tf::Collider& DeathZone() const { return *world.deathZone->GetComponent<tf::Collider>(); }
};

}  // namespace

TEST(EnemySpawn, FirstStartCreatesTheLevelsRivalsUnderTheRoster) {
    Roster r({"red", "green"}, "stickman", 5);
    // Adding the component creates nothing yet; the rivals come with the first frame.
    EXPECT_TRUE(r.roster->enemies().empty());
    r.world.Frames(1);
    const std::vector<EnemyBase*> rivals = r.Rivals();
    ASSERT_EQ(rivals.size(), 3u);  // level 5
    for (EnemyBase* rival : rivals)
        EXPECT_EQ(rival->transform().parent(), &r.roster->transform());
    // Each starts at the template's own place under the roster (the physics then pushes them apart).
    r.Reset(3);
    for (EnemyBase* rival : r.Rivals()) {
        EXPECT_EQ(rival->transform().parent(), &r.roster->transform());
        // An exact comparison works here because no frame, and so no physics step, has run since
        // the reset.
        EXPECT_EQ(rival->transform().localPosition(), glm::vec3(0.0f));
    }
}

TEST(EnemySpawn, RivalsNeverWearThePlayersSkin) {
    // "stickman" matches none of the templates, so it is the case in which all three skins stay
    // available.
    for (const std::string player : {"red", "green", "blue", "stickman"}) {
        SCOPED_TRACE(player);
        Roster r({"red", "green", "blue"}, player);
        r.world.Frames(1);
        // Twelve draws are enough for each permitted skin to turn up, and the world's fixed seed
        // makes the draw repeatable.
        r.Reset(12);
        const std::vector<std::string> names = r.Names();
        ASSERT_EQ(names.size(), 12u);
        std::set<std::string> worn(names.begin(), names.end());
        EXPECT_EQ(worn.count("Rival_" + player), 0u);
        EXPECT_EQ(worn.size(), player == "stickman" ? 3u : 2u);
    }
}

TEST(EnemySpawn, FiveRivalsFromThreeTemplatesShareSkinsAndStartTogether) {
    Roster r({"red", "green", "blue"}, "stickman");
    r.world.Frames(1);
    // Seeding just before the reset lets the same draws be replayed below. This holds as long as
    // the reset takes one Range(0, 3) per rival, in order, and draws nothing else before or
    // between them.
    tf::Random::InitState(77);
    r.Reset(5);
    tf::Random::InitState(77);
    const std::string skins[] = {"red", "green", "blue"};
    std::vector<std::string> expected;
    // The upper bound is exclusive, so the draws are 0, 1 or 2 and index the three skins directly.
    for (int i = 0; i < 5; ++i)
        expected.push_back("Rival_" + skins[tf::Random::Range(0, 3)]);
    EXPECT_EQ(r.Names(), expected);

    // Five rivals over three skins must repeat at least one, so some group holds two or more.
    // Those two share a template and have not been moved by physics yet, so their positions match
    // exactly.
    std::map<std::string, std::vector<glm::vec3>> bySkin;
    for (EnemyBase* rival : r.Rivals())
        bySkin[rival->gameObject().name()].push_back(rival->transform().position());
    bool shared = false;
    for (const auto& [skin, places] : bySkin)
        if (places.size() >= 2) {
            shared = true;
            EXPECT_EQ(places[0], places[1]);
        }
    EXPECT_TRUE(shared);
}

TEST(EnemySpawn, AResetReplacesEveryRivalWithTheBoardsCount) {
    Roster r({"red", "green"}, "stickman");
    r.world.Frames(1);
    // A copy of the handles, so the old rivals can still be asked about after the roster has
    // replaced its list.
    const auto before = r.roster->enemies();
    ASSERT_EQ(before.size(), 3u);
    r.Reset(2);
    r.world.Frames(1);
    for (const auto& old : before)
        EXPECT_FALSE(old);
    EXPECT_EQ(r.Rivals().size(), 2u);
    r.Reset(0);
    r.world.Frames(1);
    EXPECT_TRUE(r.roster->enemies().empty());
    // Searches the whole scene, which would also find a rival that had left the roster's list
    // without being destroyed.
    EXPECT_EQ(r.world.scene->FindAll<EnemyBase>(true).size(), 0u);
}

TEST(EnemySpawn, WithNoTemplateOutsideThePlayersSkinNoRivalIsMadeAndOneWarningSays) {
    struct Case {
        std::vector<std::string> skins;
        std::string player;
    };
    // The three ways to have nothing to choose from: the only template is the player's, there is
    // no template, or several templates all share the player's skin.
    for (const Case& c : {Case{{"red"}, "red"}, Case{{}, "red"}, Case{{"red", "red"}, "red"}}) {
        SCOPED_TRACE(c.skins.size());
        Roster r(c.skins, c.player);
        // Starts after the fixture is built, so the count below covers only what the first frame
        // logs.
        tf::LogCapture log;
        r.world.Frames(1);
        EXPECT_TRUE(r.roster->enemies().empty());
        // Level 5 asks for three rivals, yet one line is expected for the whole roster, not one
        // per rival.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.ContainsPart("rival"));
        // With no rivals at all, the condition that every one is dead holds at once.
        EXPECT_TRUE(r.roster->CheckWin());
    }
    // A level without rivals asks for none, so nothing is missing and nothing is said.
    Roster r({"red"}, "red");
    {
        // Takes in the first start's warning, so the later capture sees only what the reset logs.
        tf::LogCapture firstStart;
        r.world.Frames(1);
    }
    tf::LogCapture log;
    r.Reset(0);
    EXPECT_TRUE(r.roster->enemies().empty());
    EXPECT_FALSE(log.ContainsPart("rival"));
}

TEST(EnemySpawn, CheckWinIsTrueOnlyOnceEveryRivalIsDead) {
    Roster r({"red", "green"}, "stickman");
    r.world.Frames(1);
    const std::vector<EnemyBase*> rivals = r.Rivals();
    ASSERT_EQ(rivals.size(), 3u);
    EXPECT_FALSE(r.roster->CheckWin());
    // The first and last die before the middle one, so a check that looked only at either end of
    // the list would be caught.
    rivals[0]->isDead = true;
    rivals[2]->isDead = true;
    EXPECT_FALSE(r.roster->CheckWin());
    rivals[1]->isDead = true;
    EXPECT_TRUE(r.roster->CheckWin());
}

TEST(EnemySpawn, OnlyTheDeathThatLeavesNoRivalAliveWinsTheLevelASecondLater) {
    Roster r({"red", "green"}, "stickman", 6);
    r.world.gm->state = GameState::FREE;
    r.world.gm->canOpenUI = true;
    r.world.Frames(1);
    const std::vector<EnemyBase*> rivals = r.Rivals();
    ASSERT_EQ(rivals.size(), 2u);  // level 6
    tf::LogCapture log;
    rivals[0]->OnDeadAreaContact(r.DeathZone());
    // Longer than the one-second delay, so a win started by the first death would have shown by
    // now.
    r.world.Seconds(1.5f);
    EXPECT_EQ(log.Count("Dead"), 1);
    EXPECT_FALSE(log.Contains("WIN"));
    EXPECT_EQ(r.world.gm->state, GameState::FREE);
    rivals[1]->OnDeadAreaContact(r.DeathZone());
    // Brackets the delay: 0.95 s runs 57 frames and the 0.1 s below adds 6, so the win has to fall
    // between 0.95 s and 1.05 s after the death.
    r.world.Seconds(0.95f);
    EXPECT_FALSE(log.Contains("WIN"));
    r.world.Seconds(0.1f);
    EXPECT_EQ(log.Count("WIN"), 1);
    EXPECT_EQ(r.world.gm->state, GameState::WIN);
}

TEST(EnemySpawn, ListensToResetsOnlyWhileActive) {
    Roster r({"red", "green"}, "stickman");
    r.world.Frames(1);
    const auto before = r.roster->enemies();
    r.roster->gameObject().SetActive(false);
    // Had the roster heard this, its three rivals would have shrunk to one.
    r.Reset(1);
    r.world.Frames(1);
    EXPECT_EQ(r.roster->enemies().size(), before.size());
    for (const auto& rival : before)
        EXPECT_TRUE(rival);
    r.roster->gameObject().SetActive(true);
    // Raised again after reactivation to show that the roster listens once more.
    r.Reset(1);
    r.world.Frames(1);
    EXPECT_EQ(r.Rivals().size(), 1u);
}
