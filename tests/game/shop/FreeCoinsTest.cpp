#include "tests/game/shop/ShopKit.h"

namespace shoptest {
namespace {

constexpr float kAdSeconds = 1.5f;  // the simulated rewarded video

TEST_F(ShopTest, AnAdWatchedToTheEndGrantsTheCoinsOnce) {
    Launch();
    OpenShop();
    Utils::set_Coin(40);
    tf::LogCapture log;
    Tap(Shop().watchAds->gameObject());
    EXPECT_EQ(Utils::Coin(), 40);
    RunFor(kAdSeconds + 0.1f);
    EXPECT_EQ(Utils::Coin(), 340);
    EXPECT_EQ(tf::PreferenceStore::Shared().GetInt("COIN"), 340);
    EXPECT_TRUE(PopupShows("Congrats!", "You got 300 coins"));
    EXPECT_EQ(Popup().mainImage->sprite, refs.store->emojiData.happy);
    EXPECT_EQ(log.Count("Analytics: Coin_Level_0_003_Shop"), 1);
    RunFor(3.0f);
    EXPECT_EQ(Utils::Coin(), 340);
}

TEST_F(ShopTest, AFailedAdGrantsNothing) {
    Launch();
    OpenShop();
    Utils::set_Coin(40);
    network->failRewarded = true;
    tf::LogCapture log;
    Tap(Shop().watchAds->gameObject());
    RunFor(kAdSeconds + 0.1f);
    EXPECT_EQ(Utils::Coin(), 40);
    EXPECT_TRUE(PopupShows("Error!", "Something went wrong!"));
    EXPECT_EQ(Popup().mainImage->sprite, refs.store->emojiData.sad);
    EXPECT_FALSE(log.ContainsPart("_Shop"));
}

// The player leaves the shop while the video plays: the reward still comes, once.
TEST_F(ShopTest, AnAnswerAfterTheShopClosedStillGrantsExactlyOnce) {
    Launch();
    OpenShop();
    Utils::set_Coin(0);
    Tap(Shop().watchAds->gameObject());
    Tap(Shop().home->gameObject());
    ASSERT_FALSE(Shop().gameObject().activeSelf());
    RunFor(kAdSeconds + 0.1f);
    EXPECT_EQ(Utils::Coin(), 300);
    EXPECT_TRUE(PopupShows("Congrats!", "You got 300 coins"));
    ClosePopup();

    OpenShop();
    RunFor(kAdSeconds + 0.1f);
    Tap(Shop().home->gameObject());
    RunFor(kAdSeconds + 0.1f);
    EXPECT_EQ(Utils::Coin(), 300);
}

// Two presses before the answer: the newer request replaces the older one, one reward in all.
TEST_F(ShopTest, APressRepeatedBeforeTheAnswerGrantsOnce) {
    Launch();
    OpenShop();
    Utils::set_Coin(0);
    Tap(Shop().watchAds->gameObject());
    RunFor(0.5f);
    Tap(Shop().watchAds->gameObject());
    RunFor(2.0f * kAdSeconds);
    EXPECT_EQ(Utils::Coin(), 300);
}

// The answer comes after the whole scene has gone (the game quit to another scene): the coins are
// still saved and nothing touches the dead scene.
TEST_F(ShopTest, AnAnswerAfterTheSceneWentIsStillSaved) {
    Launch();
    OpenShop();
    Utils::set_Coin(7);
    Tap(Shop().watchAds->gameObject());
    scene.reset();
    services->Tick(kAdSeconds + 0.1f);
    EXPECT_EQ(Utils::Coin(), 307);
    EXPECT_EQ(tf::PreferenceStore::Shared().GetInt("COIN"), 307);
}

}  // namespace
}  // namespace shoptest
