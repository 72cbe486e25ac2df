#include <algorithm>
#include <set>

#include "tests/game/shop/ShopKit.h"

namespace shoptest {
namespace {

struct PriceCase {
    TabShop tab;
    int price;
    /// Highlights of the roulette, the final one included, with the tab's other skins locked.
    int highlights;
};

std::string TabName(const testing::TestParamInfo<PriceCase>& info) {
    switch (info.param.tab) {
        case TabShop::Common:
            return "Common";
        case TabShop::Rare:
            return "Rare";
        case TabShop::Epic:
            return "Epic";
        case TabShop::NONE:
            break;
    }
    return "None";
}

class UnlockPriceTest : public ShopTest, public testing::WithParamInterface<PriceCase> {};

// Common has "stickman" owned: 3 locked skins stay besides the target, 6 highlights (1.2 s).
// Rare and Epic have 4 besides the target: 7 highlights, 1.4 s.
INSTANTIATE_TEST_SUITE_P(Tabs, UnlockPriceTest,
                         testing::Values(PriceCase{TabShop::Common, 999, 6},
                                         PriceCase{TabShop::Rare, 1499, 7},
                                         PriceCase{TabShop::Epic, 2499, 7}),
                         TabName);

TEST_P(UnlockPriceTest, OneCoinShortIsRefusedAndExactlyEnoughUnlocksALockedSkinOfTheTab) {
    const PriceCase c = GetParam();
    Launch();
    OpenShop();
    if (c.tab != TabShop::Common) Tap(Tab(c.tab).gameObject());
    ASSERT_EQ(Shop().currentTab, c.tab);
    const std::vector<std::string> names = NamesOf(c.tab);
    std::set<std::string> lockedBefore;
    for (const std::string& n : names)
        if (!Utils::CheckUnlockSkin(n)) lockedBefore.insert(n);

    Utils::set_Coin(c.price - 1);
    Tap(Shop().getRandomSkinBtn->gameObject());
    EXPECT_TRUE(PopupShows("Oops!", "Your budget is not enough to buy this skin!"));
    EXPECT_EQ(Utils::Coin(), c.price - 1);
    EXPECT_EQ(Shop().coinBuyText->text, std::to_string(c.price));
    for (const std::string& n : lockedBefore)
        EXPECT_FALSE(Utils::CheckUnlockSkin(n)) << n;
    EXPECT_FALSE(Shop().isUnlocking());
    ClosePopup();

    tf::LogCapture log;
    Utils::set_Coin(c.price);
    Tap(Shop().getRandomSkinBtn->gameObject());
    ASSERT_TRUE(Shop().isUnlocking());
    // Paid and owned before the roulette shows it.
    EXPECT_EQ(Utils::Coin(), 0);
    std::vector<std::string> unlocked;
    for (const std::string& n : lockedBefore)
        if (Utils::CheckUnlockSkin(n)) unlocked.push_back(n);
    ASSERT_EQ(unlocked.size(), 1u);
    const std::string skin = unlocked.front();
    EXPECT_FALSE(Shop().getRandomSkinBtn->interactable);
    EXPECT_FALSE(Shop().watchAds->interactable);
    EXPECT_FALSE(Shop().home->interactable);
    EXPECT_FALSE(Shop().resetSkinBtn->interactable);
    for (SkinTabButton* t : Shop().tabButtons)
        EXPECT_FALSE(t->button->interactable);
    for (SkinButton* b : Content(c.tab).buttons())
        EXPECT_FALSE(b->clickButton()->interactable) << b->Name();

    // A press on another skin during the roulette changes nothing.
    SkinButton* other = ButtonOf(names.front() == skin ? names.back() : names.front());
    const std::string wornBefore = Utils::SKIN();
    Tap(other->gameObject());
    EXPECT_EQ(Utils::SKIN(), wornBefore);

    const float rouletteSeconds = 0.2f * static_cast<float>(c.highlights);
    RunFor(rouletteSeconds - 0.1f);
    EXPECT_TRUE(Shop().isUnlocking());
    RunFor(0.15f);
    ASSERT_FALSE(Shop().isUnlocking());

    const std::vector<SkinButton*>& trail = Content(c.tab).rouletteTrail();
    ASSERT_EQ(static_cast<int>(trail.size()), c.highlights);
    EXPECT_EQ(trail.back()->Name(), skin);
    for (size_t i = 0; i + 1 < trail.size(); ++i) {
        EXPECT_NE(trail[i]->Name(), skin);
        EXPECT_EQ(lockedBefore.count(trail[i]->Name()), 1u) << trail[i]->Name();
    }

    // The done steps: worn, ticked, announced, every button back.
    EXPECT_EQ(Utils::SKIN(), skin);
    SkinButton* bought = ButtonOf(skin);
    EXPECT_TRUE(Shown(bought->tickCurrentSkin));
    EXPECT_TRUE(Shown(bought->highLight));
    EXPECT_FALSE(Shown(bought->lockedObject));
    EXPECT_EQ(bought->mainSkin->sprite, bought->mainItem.activeItem);
    EXPECT_EQ(Shop().previewSkin->sprite, bought->mainItem.preview);
    EXPECT_TRUE(PopupShows("Congrats!", "You unlocked new skin!"));
    EXPECT_EQ(Popup().mainImage->sprite, bought->mainItem.activeItem);
    EXPECT_TRUE(log.Contains("Unlock Skin: " + skin));
    EXPECT_TRUE(log.Contains("Analytics: SHOP_BUY_SKIN"));
    EXPECT_TRUE(Shop().getRandomSkinBtn->interactable);
    EXPECT_TRUE(Shop().watchAds->interactable);
    EXPECT_TRUE(Shop().home->interactable);
    EXPECT_TRUE(Shop().resetSkinBtn->interactable);
    for (SkinTabButton* t : Shop().tabButtons)
        EXPECT_TRUE(t->button->interactable);
    for (SkinButton* b : Content(c.tab).buttons())
        EXPECT_TRUE(b->clickButton()->interactable) << b->Name();
    for (SkinButton* b : Content(c.tab).buttons()) {
        if (b == bought) continue;
        EXPECT_FALSE(Shown(b->tickCurrentSkin)) << b->Name();
    }
    EXPECT_EQ(tf::PreferenceStore::Shared().GetInt("COIN"), 0);
}

TEST_F(ShopTest, EveryOwnedSkinRefusesTheUnlockUnlessTheBudgetIsShortFirst) {
    Launch();
    for (const char* n : {"sprout", "pebble", "sunny", "bubble"})
        Utils::UnlockSkin(n);
    OpenShop();
    EXPECT_EQ(Content(TabShop::Common).GetRandomShopItem(), nullptr);

    Utils::set_Coin(998);
    Tap(Shop().getRandomSkinBtn->gameObject());
    EXPECT_TRUE(PopupShows("Oops!", "Your budget is not enough to buy this skin!"));
    ClosePopup();

    Utils::set_Coin(5000);
    Tap(Shop().getRandomSkinBtn->gameObject());
    EXPECT_TRUE(PopupShows("Oops!", "You've unlocked all skins before!"));
    EXPECT_EQ(Utils::Coin(), 5000);
    EXPECT_FALSE(Shop().isUnlocking());
    EXPECT_TRUE(Shop().home->interactable);
}

// In the moment between the shop's opening and its first tab (0.2 s), UNLOCK has no tab to draw
// from: the press does nothing at all, whatever the budget.
TEST_F(ShopTest, UnlockPressedBeforeATabIsShownDoesNothing) {
    for (const int coins : {0, 5000}) {
        SCOPED_TRACE(coins);
        Launch();
        Utils::set_Coin(coins);
        Tap(*scene->FindObject("ShopButton"));
        ASSERT_TRUE(Shop().gameObject().activeSelf());
        ASSERT_EQ(Shop().currentTab, TabShop::NONE);
        tf::LogCapture log;
        Tap(Shop().getRandomSkinBtn->gameObject());
        EXPECT_FALSE(Popup().gameObject().activeSelf())
            << "the popup says: " << Popup().header->text << " " << Popup().mainText->text;
        EXPECT_FALSE(Shop().isUnlocking());
        EXPECT_EQ(Utils::Coin(), coins);
        EXPECT_FALSE(log.Contains("Unlock Skin"));
        // Once the tab is shown, the same press unlocks as usual.
        RunFor(0.3f);
        ASSERT_EQ(Shop().currentTab, TabShop::Common);
        Tap(Shop().getRandomSkinBtn->gameObject());
        EXPECT_EQ(Shop().isUnlocking(), coins >= ShopManager::kCommonPrice);
        TearDown();
        SetUp();
    }
}

// The roulette with few locked skins left: with one left besides the target it highlights that
// one, then the target, done 0.4 s after the start; on the last locked skin it lands at once and
// is done 0.2 s later.
TEST_F(ShopTest, TheRouletteShortensWithTheLastLockedSkins) {
    Launch();
    for (const char* n : {"sprout", "pebble", "sunny"})
        Utils::UnlockSkin(n);
    OpenShop();
    Utils::set_Coin(2 * 999);

    Tap(Shop().getRandomSkinBtn->gameObject());  // bubble, the only locked one
    ASSERT_TRUE(Shop().isUnlocking());
    EXPECT_EQ(Utils::Coin(), 999);
    RunFor(0.2f);
    EXPECT_FALSE(Shop().isUnlocking());
    ASSERT_EQ(Content(TabShop::Common).rouletteTrail().size(), 1u);
    EXPECT_EQ(Content(TabShop::Common).rouletteTrail().front()->Name(), "bubble");
    EXPECT_EQ(Utils::SKIN(), "bubble");
    ClosePopup();

    Tap(Shop().getRandomSkinBtn->gameObject());
    EXPECT_TRUE(PopupShows("Oops!", "You've unlocked all skins before!"));
    EXPECT_EQ(Utils::Coin(), 999);
}

TEST_F(ShopTest, TheRouletteWithOneOtherLockedSkinHighlightsItOnceThenTheTarget) {
    Launch();
    for (const char* n : {"sprout", "pebble"})
        Utils::UnlockSkin(n);
    OpenShop();
    Utils::set_Coin(999);
    Tap(Shop().getRandomSkinBtn->gameObject());
    ASSERT_TRUE(Shop().isUnlocking());
    const std::string target = Utils::CheckUnlockSkin("sunny") ? "sunny" : "bubble";
    const std::string other = target == "sunny" ? "bubble" : "sunny";
    RunFor(0.35f);
    EXPECT_TRUE(Shop().isUnlocking());
    RunFor(0.1f);
    EXPECT_FALSE(Shop().isUnlocking());
    const auto& trail = Content(TabShop::Common).rouletteTrail();
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0]->Name(), other);
    EXPECT_EQ(trail[1]->Name(), target);
    EXPECT_FALSE(Shown(ButtonOf(other)->highLight));
}

// The shop's own buttons are locked during the roulette, but the screen can still be hidden from
// elsewhere: the paid unlock then completes at once and the player comes back in the new skin.
TEST_F(ShopTest, HidingTheShopMidRouletteCompletesTheUnlock) {
    Launch();
    OpenShop();
    Utils::set_Coin(1000);
    Tap(Shop().getRandomSkinBtn->gameObject());
    ASSERT_TRUE(Shop().isUnlocking());
    RunFor(0.3f);
    tf::LogCapture log;
    Shop().gameObject().SetActive(false);
    EXPECT_FALSE(Shop().isUnlocking());
    EXPECT_FALSE(Content(TabShop::Common).isRolling());
    EXPECT_EQ(Utils::Coin(), 1);
    ASSERT_NE(Utils::SKIN(), "stickman");
    EXPECT_TRUE(Utils::CheckUnlockSkin(Utils::SKIN()));
    EXPECT_TRUE(log.Contains("Unlock Skin: " + Utils::SKIN()));
    EXPECT_EQ(refs.gameManager->currentMainSkin, Utils::SKIN());
    EXPECT_TRUE(Shop().home->interactable);
    RunFor(2.0f);
    EXPECT_EQ(log.Count("Unlock Skin: " + Utils::SKIN()), 1);

    ClosePopup();
    OpenShop();
    EXPECT_TRUE(Shown(ButtonOf(Utils::SKIN())->tickCurrentSkin));
    for (SkinButton* b : Content(TabShop::Common).buttons())
        EXPECT_TRUE(b->clickButton()->interactable);
}

}  // namespace
}  // namespace shoptest
