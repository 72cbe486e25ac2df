/*
 * Exercises a cached component lookup and two static game events. The first three tests put boards
 * into a scene and check which one the lookup returns as boards are created, destroyed or made
 * inactive. The last two subscribe plain structs to an event, raise it and look at the calls
 * received. The events are static and outlive a test, so each of these tests unsubscribes its
 * handlers and checks that none is left.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/core/GameMaster.h"
#include "game/core/Singleton.h"

using tf::Scene;

namespace {
class Board : public Singleton<Board> {};
}  // namespace

TEST(Singleton, FindsTheObjectBeforeItsCreationHookHasRun) {
    Scene scene;
    Board* board;
    {
        Scene::BuildScope build(scene);
        board = &scene.CreateObject("board").AddComponent<Board>();
        EXPECT_EQ(Board::Instance(), board) << "found by searching the scene";
    }
    EXPECT_EQ(Board::Instance(), board);
}

TEST(Singleton, KeepsTheFirstOfTwoAndAnyDestructionEmptiesTheCache) {
    Scene scene;
    Board& first = scene.CreateObject("first").AddComponent<Board>();
    Board& second = scene.CreateObject("second").AddComponent<Board>();
    EXPECT_EQ(Board::Instance(), &first);
    EXPECT_EQ(Board::Instance(), &first);
    scene.Destroy(&second.gameObject());
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(Board::Instance(), &first) << "the cache was emptied and the search finds the survivor";

    Board& third = scene.CreateObject("third").AddComponent<Board>();
    scene.Destroy(&first.gameObject());
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(Board::Instance(), &third);

    // The cached board going inactive keeps it cached while it lives; destroying any other board
    // empties the cache, and the search then passes over the inactive one.
    Board& spare = scene.CreateObject("spare").AddComponent<Board>();
    // Exists only to be destroyed: that empties the cache without touching third or spare, so the
    // next search starts afresh, skips the inactive third and reaches spare.
    Board& doomed = scene.CreateObject("doomed").AddComponent<Board>();
    third.gameObject().SetActive(false);
    EXPECT_EQ(Board::Instance(), &third);
    scene.Destroy(&doomed.gameObject());
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(Board::Instance(), &spare) << "destroying another board emptied the cache";
}

TEST(Singleton, AnInactiveObjectIsNotFoundUntilItIsActiveAndLookedUpAgain) {
    Scene scene;
    tf::GameObject& o = scene.CreateObject("board");
    o.SetActive(false);
    Board& board = o.AddComponent<Board>();
    // This null result must not stick: the same lookup has to find the board once its object is
    // active.
    EXPECT_EQ(Board::Instance(), nullptr);
    o.SetActive(true);
    EXPECT_EQ(Board::Instance(), &board);
}

namespace {
struct Rival {
    // Holds addresses, not copies, so the test can tell the very list it raised from an equal one.
    std::vector<const std::vector<CubeObject*>*> seen;
    void NotificatePosition(const std::vector<CubeObject*>& tiles) { seen.push_back(&tiles); }
};
struct Late {
    int calls = 0;
    void OnReset() { ++calls; }
};
struct Joiner {
    Late* late;
    int calls = 0;
    void OnReset() {
        ++calls;
        // Runs while the event is being raised, so the handler list grows in the middle of its own
        // call.
        GameMaster::OnResetLevel.Subscribe(late, &Late::OnReset);
    }
};
}  // namespace

TEST(GameMaster, EnemyMoveWithAnEmptyListStillCallsEveryRivalWithThatList) {
    Rival a, b;
    GameMaster::OnNotifyEnemyMove.Subscribe(&a, &Rival::NotificatePosition);
    GameMaster::OnNotifyEnemyMove.Subscribe(&b, &Rival::NotificatePosition);
    const std::vector<CubeObject*> none;
    GameMaster::OnNotifyEnemyMove.Raise(none);
    ASSERT_EQ(a.seen.size(), 1u);
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(a.seen[0], &none);
    EXPECT_EQ(b.seen[0], &none) << "the same list object reaches every handler";
    GameMaster::OnNotifyEnemyMove.Unsubscribe(&a, &Rival::NotificatePosition);
    GameMaster::OnNotifyEnemyMove.Unsubscribe(&b, &Rival::NotificatePosition);
    EXPECT_EQ(GameMaster::OnNotifyEnemyMove.Count(), 0);
}

TEST(GameMaster, AHandlerAddedDuringAResetIsCalledFromTheNextOne) {
    Late late;
    Joiner joiner{&late};
    GameMaster::OnResetLevel.Subscribe(&joiner, &Joiner::OnReset);
    GameMaster::OnResetLevel.Raise();
    EXPECT_EQ(joiner.calls, 1);
    EXPECT_EQ(late.calls, 0);
    // The joiner leaves before the second raise, or it would subscribe late again. One call and
    // one unsubscription then bring the count back to zero.
    GameMaster::OnResetLevel.Unsubscribe(&joiner, &Joiner::OnReset);
    GameMaster::OnResetLevel.Raise();
    EXPECT_EQ(late.calls, 1);
    GameMaster::OnResetLevel.Unsubscribe(&late, &Late::OnReset);
    EXPECT_EQ(GameMaster::OnResetLevel.Count(), 0);
}
