/*
 * Plays the shop as a player does and checks what follows on the screen, in the save and in the
 * running game. A test first puts the save in order through Utils, then builds the scene with
 * Launch and taps its way in with OpenShop; both need the fixture's SetUp to have reset the save.
 * Tap steps the frame that delivers it, so direct effects are read right after it, while sizes
 * that settle over time need RunFor. Log captures and skin listeners are set up after the steps
 * they should not hear.
 */
#include <cctype>

#include "tests/game/shop/ShopKit.h"

#include "engine/scene/Camera.h"
#include "engine/ui/Rect.h"
#include "game/characters/CharacterMovement.h"
#include "game/core/Joystick.h"

namespace shoptest {
namespace {

// The expectations treat robot as the one owned skin of its tab, though it is put on with set_SKIN
// and not unlocked first. The save is written before Launch, so the scene finds robot worn from
// its first frame.
TEST_F(ShopTest, OpeningShowsTheWornSkinsTabWithItsButtonTicked) {
    Utils::set_SKIN("robot");
    Launch();
    // Capturing starts after Launch, so the analytics line looked for at the end can come from
    // opening the shop but not from building the scene.
    tf::LogCapture log;
    // The pointer is taken while the camera is still on. Without the check that it is active,
    // finding it off at the end would not prove that the shop switched it off.
    tf::GameObject* mainCamera = refs.gameManager->mainCamera;
    ASSERT_TRUE(mainCamera && mainCamera->activeSelf());
    OpenShop();

    ShopManager& shop = Shop();
    EXPECT_EQ(shop.currentTab, TabShop::Rare);
    EXPECT_TRUE(Shown(&Content(TabShop::Rare).gameObject()));
    EXPECT_FALSE(Content(TabShop::Common).gameObject().activeSelf());
    EXPECT_FALSE(Content(TabShop::Epic).gameObject().activeSelf());
    EXPECT_EQ(shop.coinBuyText->text, "1499");
    EXPECT_EQ(Tab(TabShop::Rare).GetComponent<tf::Image>()->sprite, Tab(TabShop::Rare).activeButton);
    EXPECT_EQ(Tab(TabShop::Common).GetComponent<tf::Image>()->sprite, Tab(TabShop::Common).inactivePicture());

    // One button per item, in list order; owned ones on a background of the shop's list.
    const std::vector<std::string> names = NamesOf(TabShop::Rare);
    const auto& buttons = Content(TabShop::Rare).buttons();
    // An assertion that stops the test, because the loop reads both lists by the same index and
    // would run past the shorter one.
    ASSERT_EQ(buttons.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const SkinButton& b = *buttons[i];
        EXPECT_EQ(b.Name(), names[i]);
        const bool worn = names[i] == "robot";
        EXPECT_EQ(Shown(b.tickCurrentSkin), worn) << names[i];
        EXPECT_EQ(Shown(b.highLight), worn) << names[i];
        EXPECT_EQ(Shown(b.lockedObject), !worn) << names[i];
        if (worn) {
            // Which picture an owned button gets is left open: the test asks for membership of the
            // shop's list, not for a certain entry. A locked button has a fixed one, disactiveBg.
            EXPECT_NE(std::find(shop.bgActives.begin(), shop.bgActives.end(), b.background->sprite),
                      shop.bgActives.end());
            EXPECT_EQ(b.mainSkin->sprite, b.mainItem.activeItem);
            EXPECT_EQ(shop.previewSkin->sprite, b.mainItem.preview);
        } else {
            EXPECT_EQ(b.background->sprite, b.disactiveBg);
            EXPECT_EQ(b.mainSkin->sprite, b.mainItem.disactiveItem);
        }
    }
    // Only the shown tab is built.
    EXPECT_TRUE(Content(TabShop::Common).buttons().empty());

    // The null check must stop the test, as the next line reads through the pointer. The figure
    // hangs under view3DUI, so switching that one object off hides the figure with it.
    ASSERT_NE(shop.previewModel(), nullptr);
    EXPECT_EQ(shop.previewModel()->transform().parent(), &shop.view3DUI->transform());
    EXPECT_TRUE(shop.view3DUI->activeSelf());
    // The shop takes over the view: camera, joystick and enemy sound are all off while it is open.
    // Closing has to undo these three, which the closing test checks.
    EXPECT_FALSE(mainCamera->activeSelf());
    EXPECT_FALSE(refs.joystick->gameObject().activeSelf());
    EXPECT_FALSE(EnemyBase::IsOnSound);
    EXPECT_TRUE(log.Contains("Analytics: SHOP"));
}

// With the worn skin on no button there is nothing to tick, and the shop falls back to the Common
// tab and its price. The default picture is shown without a figure; resetting to stickman gives
// the same picture with one.
TEST_F(ShopTest, AWornSkinInNoTabOpensCommonWithTheDefaultPreview) {
    Utils::set_SKIN("imposter");
    Launch();
    OpenShop();
    EXPECT_EQ(Shop().currentTab, TabShop::Common);
    EXPECT_EQ(Shop().coinBuyText->text, "999");
    EXPECT_EQ(Shop().previewSkin->sprite, Shop().stickmanDefault);
    EXPECT_EQ(Shop().previewModel(), nullptr);
    for (SkinButton* b : Content(TabShop::Common).buttons())
        EXPECT_FALSE(Shown(b->tickCurrentSkin)) << b->Name();
}

TEST_F(ShopTest, SelectingAnOwnedSkinWearsItAndALockedOneIsOnlyLookedAt) {
    // This sets up the three cases: stickman worn from the reset save, sprout owned but not worn,
    // and pebble still locked.
    Utils::UnlockSkin("sprout");
    Launch();
    OpenShop();
    SkinListener listener;
    // Subscribed once the shop is open, so the list holds just the choices made by the taps below.
    // The event is static and the listener local; TearDown clears the subscription after the test
    // body has ended.
    ShopManager::onSelectedSkin.Subscribe(&listener, &SkinListener::Heard);
    SkinButton* stickman = ButtonOf("stickman");
    SkinButton* sprout = ButtonOf("sprout");
    SkinButton* pebble = ButtonOf("pebble");
    ASSERT_TRUE(stickman && sprout && pebble);
    // Tap aims at the centre of the element's screen corners, so its aim depends on where the grid
    // has put the button. At 1/60 s a frame, 0.2 s is 12 frames.
    RunFor(0.2f);  // the grid lays out after the frame the buttons came

    Tap(sprout->gameObject());
    EXPECT_EQ(Utils::SKIN(), "sprout");
    // Read past the accessor as well: the choice must have reached the preference store under its
    // key.
    EXPECT_EQ(tf::PreferenceStore::Shared().GetString("SKINCURRENT"), "sprout");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"sprout"});
    EXPECT_TRUE(Shown(sprout->tickCurrentSkin));
    EXPECT_TRUE(Shown(sprout->highLight));
    EXPECT_FALSE(Shown(stickman->tickCurrentSkin));
    EXPECT_FALSE(Shown(stickman->highLight));
    EXPECT_EQ(Shop().previewSkin->sprite, sprout->mainItem.preview);
    ASSERT_NE(Shop().previewModel(), nullptr);
    // Kept for comparing addresses after the next choice, which replaces the figure. It must not
    // be read through after that.
    tf::GameObject* sproutFigure = Shop().previewModel();

    // Choosing a locked skin moves the highlight and the preview but leaves the save alone. The
    // tick leaves sprout too, although sprout is still worn.
    Tap(pebble->gameObject());
    EXPECT_EQ(Utils::SKIN(), "sprout");
    EXPECT_FALSE(Utils::CheckUnlockSkin("pebble"));
    // The event reports a choice, not a change of the worn skin: pebble is heard while the save
    // still says sprout. A listener that needs the worn skin has to ask Utils.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"sprout", "pebble"}));
    EXPECT_TRUE(Shown(pebble->highLight));
    EXPECT_FALSE(Shown(pebble->tickCurrentSkin));
    EXPECT_FALSE(Shown(sprout->highLight));
    EXPECT_FALSE(Shown(sprout->tickCurrentSkin));  // until the tab is refreshed
    EXPECT_EQ(Shop().previewSkin->sprite, pebble->mainItem.preview);
    ASSERT_NE(Shop().previewModel(), nullptr);
    EXPECT_NE(Shop().previewModel(), sproutFigure);

    // RefreshUI draws the buttons from the save and not from the last choice, so the tick and the
    // highlight both go back to sprout.
    Content(TabShop::Common).RefreshUI();
    EXPECT_TRUE(Shown(sprout->tickCurrentSkin));
    EXPECT_TRUE(Shown(sprout->highLight));
    EXPECT_FALSE(Shown(pebble->highLight));
}

TEST_F(ShopTest, ResetReturnsToStickman) {
    Utils::set_SKIN("king");
    Launch();
    OpenShop();
    // Has to hold before going on: ButtonOf finds buttons in built tabs alone, and it is the open
    // Epic tab that gives king a button to check below.
    ASSERT_EQ(Shop().currentTab, TabShop::Epic);
    SkinListener listener;
    ShopManager::onSelectedSkin.Subscribe(&listener, &SkinListener::Heard);
    Tap(Shop().resetSkinBtn->gameObject());
    EXPECT_EQ(Utils::SKIN(), "stickman");
    EXPECT_EQ(Shop().previewSkin->sprite, Shop().stickmanDefault);
    // Reset goes through the same event as a tap on a skin button, and is heard once, with the
    // default skin's name.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"stickman"});
    EXPECT_FALSE(Shown(ButtonOf("king")->tickCurrentSkin));
    EXPECT_FALSE(Shown(ButtonOf("king")->highLight));
    ASSERT_NE(Shop().previewModel(), nullptr);  // stickman's figure
}

TEST_F(ShopTest, ChangingTabsKeepsTheShownTabOnRepeatsAndOnTabsWithoutContent) {
    Launch();
    OpenShop();
    ASSERT_EQ(Shop().currentTab, TabShop::Common);
    Tap(Tab(TabShop::Epic).gameObject());
    EXPECT_EQ(Shop().currentTab, TabShop::Epic);
    EXPECT_EQ(Shop().coinBuyText->text, "2499");
    EXPECT_FALSE(Content(TabShop::Common).gameObject().activeSelf());
    EXPECT_EQ(Content(TabShop::Epic).buttons().size(), 5u);
    RunFor(0.2f);
    // The widths are read 12 frames after the tap. The shown tab's button stands at 1.2 times its
    // resting width, so 100 becomes 120, and the button of the tab left behind is at its resting
    // width.
    EXPECT_FLOAT_EQ(Tab(TabShop::Epic).GetComponent<tf::RectTransform>()->sizeDelta().x,
                    Tab(TabShop::Epic).restingSize().x * 1.2f);
    EXPECT_FLOAT_EQ(Tab(TabShop::Common).GetComponent<tf::RectTransform>()->sizeDelta().x,
                    Tab(TabShop::Common).restingSize().x);

    // The same tab again builds nothing anew.
    const std::vector<SkinButton*> before = Content(TabShop::Epic).buttons();
    // ChangeTab is called directly with the tab already shown. Comparing the button pointers tells
    // kept buttons from new ones that look the same, and the closed popup shows that a repeat is
    // not taken for a missing tab.
    Shop().ChangeTab(TabShop::Epic);
    EXPECT_EQ(Content(TabShop::Epic).buttons(), before);
    EXPECT_FALSE(Popup().gameObject().activeSelf());

    // A tab not offered: the notice, and everything stays.
    Content(TabShop::Rare).dataShop = nullptr;
    // A tab counts as not offered once its dataShop is null. The refusal has to come before any
    // part of the switch, or the price, the content or the tab pictures would already belong to
    // Rare. NamesOf cannot be used on Rare from here on, as it reads that pointer.
    Tap(Tab(TabShop::Rare).gameObject());
    EXPECT_TRUE(PopupShows("Warning!", "This feature is coming soon..!"));
    EXPECT_EQ(Shop().currentTab, TabShop::Epic);
    EXPECT_EQ(Shop().coinBuyText->text, "2499");
    EXPECT_TRUE(Content(TabShop::Epic).gameObject().activeSelf());
    EXPECT_EQ(Tab(TabShop::Epic).GetComponent<tf::Image>()->sprite, Tab(TabShop::Epic).activeButton);
}

// A tab content gets the background list at its first showing; a refresh of the whole shop
// reaches tabs never shown, which then take the shop's list.
TEST_F(ShopTest, RefreshBuildsTabsNeverShownWithTheShopsBackgrounds) {
    Utils::UnlockSkin("ninja");
    Utils::UnlockSkin("viking");
    Launch();
    // Refresh must not depend on a tab having been shown: three tabs with five skins each give 15
    // buttons here, before the first opening.
    Shop().Refresh();  // the shop has never been opened
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic})
        EXPECT_EQ(Content(tab).buttons().size(), 5u) << static_cast<int>(tab);
    for (const char* owned : {"stickman", "ninja", "viking"}) {
        const tf::TextureRef bg = ButtonOf(owned)->activeBackground();
        EXPECT_NE(std::find(Shop().bgActives.begin(), Shop().bgActives.end(), bg), Shop().bgActives.end())
            << owned;
    }

    OpenShop();
    EXPECT_EQ(Shop().currentTab, TabShop::Common);
    const std::vector<SkinButton*> before = Content(TabShop::Rare).buttons();
    // With the buttons already built, Refresh updates them in place. The pointers stay the same,
    // so code that holds a SkinButton can keep it across a refresh.
    Shop().Refresh();
    EXPECT_EQ(Content(TabShop::Rare).buttons(), before);
    EXPECT_TRUE(Shown(ButtonOf("stickman")->tickCurrentSkin));
}

TEST_F(ShopTest, ClosingRespawnsThePlayerInTheNewSkin) {
    Utils::UnlockSkin("sunny");
    Launch();
    GameManager& game = *refs.gameManager;
    ASSERT_NE(game.mainCurrentCharacter, nullptr);
    // The character's object carries the name of its skin, which is how this test tells the old
    // player from the new one.
    EXPECT_EQ(game.mainCurrentCharacter->gameObject().name(), "stickman");
    OpenShop();
    RunFor(0.2f);
    Tap(ButtonOf("sunny")->gameObject());
    ASSERT_EQ(Utils::SKIN(), "sunny");
    // The tap on sunny changed the save alone as far as this test looks; it is after the home
    // button that the game's current skin and character are checked for it.
    Tap(Shop().home->gameObject());

    EXPECT_FALSE(Shop().gameObject().activeSelf());
    EXPECT_FALSE(Shop().view3DUI->activeSelf());
    EXPECT_TRUE(game.mainCamera->activeSelf());
    EXPECT_TRUE(refs.joystick->gameObject().activeSelf());
    EXPECT_TRUE(EnemyBase::IsOnSound);
    EXPECT_EQ(game.currentMainSkin, "sunny");
    ASSERT_NE(game.mainCurrentCharacter, nullptr);
    EXPECT_EQ(game.mainCurrentCharacter->gameObject().name(), "sunny");
    Frame();
    // A single CharacterMovement one frame later shows that the respawn replaced the stickman and
    // did not put a second player beside it.
    EXPECT_EQ(scene->FindAll<CharacterMovement>(true).size(), 1u);

    // Reopening keeps the shown tab and its buttons.
    const std::vector<SkinButton*> before = Content(TabShop::Common).buttons();
    OpenShop();
    EXPECT_EQ(Shop().currentTab, TabShop::Common);
    EXPECT_EQ(Content(TabShop::Common).buttons(), before);
    EXPECT_TRUE(Shown(ButtonOf("sunny")->tickCurrentSkin));
}

// What the shop's screen tells a player about its skins and buttons.
class ShopLookTest : public ShopTest {
  protected:
    /// Some shown picture or label under `root` is the coin.
    static bool ShowsCoin(const tf::GameObject& root) {
        // The coin may be a picture of its own, known by its sprite's name, or a character inside
        // a label. Hidden or disabled parts do not count, since a player would not see them.
        for (const tf::Image* image : root.GetComponentsInChildren<tf::Image>())
            if (image->isActiveAndEnabled() && image->sprite && image->sprite->name == "emoji:🪙")
                return true;
        // A plain byte search is enough: in UTF-8 the bytes of one character cannot match from the
        // middle of another.
        for (const tf::Text* label : root.GetComponentsInChildren<tf::Text>())
            if (label->isActiveAndEnabled() && label->text.find("🪙") != std::string::npos) return true;
        return false;
    }
    /// The words on a button, its emoji left out.
    static std::string Words(const tf::GameObject& root) {
        // Spaces and digits are dropped along with the emoji, so "Get 5 coins" gives "Getcoins".
        // The cast is needed because emoji bytes are negative where char is signed, and isalpha is
        // undefined for such values.
        std::string words;
        for (const tf::Text* label : root.GetComponentsInChildren<tf::Text>())
            if (label->isActiveAndEnabled())
                for (const char c : label->text)
                    if (std::isalpha(static_cast<unsigned char>(c))) words += c;
        return words;
    }
    // Gives an empty string when the label is missing, has no text component or is hidden. As a
    // reference is returned, that empty string is static and outlives the call. Otherwise the
    // reference is to the label's live text, so it is fetched anew after each tap.
    const std::string& Hint() {
        static const std::string none;
        const tf::GameObject* o = scene->FindObject("SkinHint");
        const tf::Text* text = o ? o->GetComponent<tf::Text>() : nullptr;
        return text && text->isActiveAndEnabled() ? text->text : none;
    }
};

TEST_F(ShopLookTest, PricesShowTheCoinOnTheirButtons) {
    Launch();
    OpenShop();
    const tf::GameObject& unlock = Shop().getRandomSkinBtn->gameObject();
    EXPECT_TRUE(ShowsCoin(unlock)) << "the unlock price";
    EXPECT_TRUE(ShowsCoin(Shop().watchAds->gameObject())) << "the free coins";
    // The price is written on the button itself.
    const tf::Rect button = unlock.GetComponent<tf::RectTransform>()->GetScreenRect();
    // Both rectangles are in screen space, so they can be compared whatever their parents are. The
    // four edges are checked: a button from 100 to 300 holds a price from 150 to 210, but not one
    // from 250 to 310.
    const tf::Rect price = Shop().coinBuyText->GetComponent<tf::RectTransform>()->GetScreenRect();
    EXPECT_TRUE(price.x >= button.x && price.y >= button.y &&
                price.x + price.width <= button.x + button.width &&
                price.y + price.height <= button.y + button.height);
}

// The reset button says what it does, and shows that it has nothing to do while the default skin
// is worn.
TEST_F(ShopLookTest, TheResetButtonIsLabelledAndOnlyOfferedAwayFromTheDefaultSkin) {
    Utils::UnlockSkin("sunny");
    Launch();
    OpenShop();
    tf::Button& reset = *Shop().resetSkinBtn;
    EXPECT_FALSE(Words(reset.gameObject()).empty()) << "a word on the button, not only an icon";
    EXPECT_FALSE(reset.interactable) << "stickman is worn already";
    Tap(ButtonOf("sunny")->gameObject());
    ASSERT_EQ(Utils::SKIN(), "sunny");
    // The button's state is read one frame after the change of skin, here and again after the
    // reset, which leaves the shop a frame to catch up with the save.
    Frame();
    EXPECT_TRUE(reset.interactable);
    Tap(reset.gameObject());
    EXPECT_EQ(Utils::SKIN(), "stickman");
    Frame();
    EXPECT_FALSE(reset.interactable);
}

// The preview is the live figure turning; the same skin's picture beside it would show it twice.
TEST_F(ShopLookTest, ThePreviewShowsTheChosenSkinOnce) {
    Utils::set_SKIN("robot");
    Launch();
    OpenShop();
    ASSERT_NE(Shop().previewModel(), nullptr);
    EXPECT_TRUE(scene->FindObject("View3DDisplay")->activeInHierarchy());
    // Hidden and kept up to date are two separate demands: the image must not be drawn, yet its
    // sprite still has to be robot's preview.
    EXPECT_FALSE(Shop().previewSkin->isActiveAndEnabled()) << "the picture is not drawn beside the figure";
    EXPECT_EQ(Shop().previewSkin->sprite, ButtonOf("robot")->mainItem.preview)
        << "though it follows the choice";
}

// A locked skin that is looked at says how it is won: the tab's random unlock and its price, and
// for the skins the win screen's bar earns, winning levels.
TEST_F(ShopLookTest, ALockedSkinSaysHowItIsWon) {
    Launch();
    OpenShop();
    // Nothing has been tapped yet: on opening, the hint speaks of the worn skin, here the default
    // one.
    EXPECT_NE(Hint().find("WEARING"), std::string::npos) << Hint();

    Tap(ButtonOf("sprout")->gameObject());
    EXPECT_NE(Hint().find("UNLOCK"), std::string::npos) << Hint();
    EXPECT_NE(Hint().find("999"), std::string::npos) << Hint();

    Tap(Tab(TabShop::Rare).gameObject());
    Tap(ButtonOf("robot")->gameObject());  // also a reward of the win screen's bar
    // The price follows the tab, 999 in Common and 1499 in Rare. Robot can be had in two ways, so
    // its hint has to name both.
    EXPECT_NE(Hint().find("1499"), std::string::npos) << Hint();
    EXPECT_NE(Hint().find("bar"), std::string::npos) << Hint();
    Tap(ButtonOf("ninja")->gameObject());  // only sold here
    EXPECT_EQ(Hint().find("bar"), std::string::npos) << Hint();

    // Pirate is unlocked while its button is already on screen as a locked one. Without a refresh
    // between, the tap must go by the save and not by how the button was drawn.
    Utils::UnlockSkin("pirate");
    Tap(ButtonOf("pirate")->gameObject());
    EXPECT_EQ(Utils::SKIN(), "pirate");
    EXPECT_NE(Hint().find("WEARING"), std::string::npos) << Hint();
}

TEST_F(ShopTest, AnItemWithoutANameIsLoggedWhenASkinIsChosen) {
    Launch();
    OpenShop();
    SkinButton* pebble = ButtonOf("pebble");
    // The name is removed after the lookup, which needs it. Stickman is the one tapped, so the
    // message comes from going over the other buttons; it must appear once and must not stop the
    // choice.
    pebble->mainItem.itemName = nullptr;
    tf::LogCapture log;
    Tap(ButtonOf("stickman")->gameObject());
    EXPECT_EQ(log.Count("Oh null item name"), 1);
    EXPECT_EQ(Utils::SKIN(), "stickman");
}

}  // namespace
}  // namespace shoptest
