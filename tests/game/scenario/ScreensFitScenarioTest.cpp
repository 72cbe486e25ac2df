// Every screen fits every portrait phone: from a 9:16 window to a tall 9:20 phone and a phone
// browser's 390 x 844 page, each button a player can press lies wholly on the screen, keeps off
// the banner strip at the bottom and off its neighbours, and the shop's skin cards keep off its
// tab buttons, so a press lands on what it seems to land on.
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/content/AdCard.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/UiController.h"
#include "game/screens/WinPanel.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinButton.h"
#include "game/shop/SkinContent.h"
#include "game/shop/SkinTabButton.h"

using namespace scenario;

namespace {

bool Overlap(const tf::Rect& a, const tf::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const tf::Rect& r) {
    return "x " + std::to_string(int(r.x)) + ".." + std::to_string(int(r.x + r.width)) + ", y " +
           std::to_string(int(r.y)) + ".." + std::to_string(int(r.y + r.height));
}

tf::Rect ScreenRect(const tf::GameObject& o) {
    return o.GetComponent<tf::RectTransform>()->GetScreenRect();
}

class ScreensFitScenario : public ScenarioTest, public testing::WithParamInterface<glm::ivec2> {
  protected:
    glm::vec2 Screen() const { return glm::vec2(GetParam()); }

    void LaunchOn(int level) {
        options.screenSize = Screen();
        Launch(level, 7);
    }
    ShopManager& Shop() { return *scene->FindAll<ShopManager>(true).front(); }
    void OpenShop() {
        Click(ScreenCentre(*scene->FindObject("ShopButton")));
        RunFor(0.4f);
        ASSERT_TRUE(Shop().gameObject().activeInHierarchy());
        ASSERT_NE(Shop().currentTab, TabShop::NONE);
    }
    void ShowTab(TabShop tab) {
        Shop().ChangeTab(tab);
        RunFor(0.2f);  // the chosen tab has grown to its full size
        ASSERT_EQ(Shop().currentTab, tab);
    }
    /// The buttons a player can press now, under `root` (the whole scene when null).
    std::vector<tf::Button*> Pressable(const tf::GameObject* root = nullptr) {
        std::vector<tf::Button*> out;
        for (tf::Button* b : scene->FindAll<tf::Button>())
            if (b->isActiveAndEnabled() && (!root || b->transform().IsChildOf(root->transform())))
                out.push_back(b);
        return out;
    }
    /// Every button under `root` is wholly on the screen and clear of the banner strip; those
    /// under `apart` also clear of each other.
    void ExpectFits(const std::string& screen, const tf::GameObject* root,
                    const tf::GameObject* apart = nullptr) {
        SCOPED_TRACE(screen);
        const std::vector<tf::Button*> buttons = Pressable(root);
        EXPECT_FALSE(buttons.empty());
        const tf::GameObject* banner = refs.ui->adPanel;
        for (const tf::Button* b : buttons) {
            const tf::Rect r = ScreenRect(b->gameObject());
            const std::string name = b->gameObject().name() + " (" + Describe(r) + ")";
            EXPECT_GE(r.x, -0.5f) << name << " leaves the screen on the left";
            EXPECT_LE(r.x + r.width, Screen().x + 0.5f) << name << " leaves the screen on the right";
            EXPECT_GE(r.y, -0.5f) << name << " leaves the screen at the bottom";
            EXPECT_LE(r.y + r.height, Screen().y + 0.5f) << name << " leaves the screen at the top";
            if (banner && banner->activeInHierarchy()) {
                EXPECT_FALSE(Overlap(r, ScreenRect(*banner))) << name << " reaches into the banner strip";
            }
        }
        if (!apart) return;
        const std::vector<tf::Button*> neighbours = Pressable(apart);
        for (size_t i = 0; i < neighbours.size(); ++i)
            for (size_t j = i + 1; j < neighbours.size(); ++j)
                EXPECT_FALSE(
                    Overlap(ScreenRect(neighbours[i]->gameObject()), ScreenRect(neighbours[j]->gameObject())))
                    << neighbours[i]->gameObject().name() << " and " << neighbours[j]->gameObject().name()
                    << " overlap";
    }
};

TEST_P(ScreensFitScenario, EveryButtonOfEveryScreenIsWhollyOnScreen) {
    LaunchOn(2);
    ExpectFits("menu", refs.ui->UiMenu);

    OpenShop();
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic}) {
        ShowTab(tab);
        ExpectFits("shop, tab " + std::to_string(static_cast<int>(tab)), &Shop().gameObject(),
                   &Shop().gameObject());
    }
    Shop().gameObject().SetActive(false);
    RunFor(0.1f);

    // The win that completes the skin bar, with the new-skin panel over it.
    Utils::set_Progress(80);
    refs.ui->OpenWin();
    RunFor(0.5f);
    WinPanel* win = refs.ui->WinPanel->GetComponent<WinPanel>();
    ExpectFits("win", refs.ui->WinPanel);
    ASSERT_TRUE(RunUntil([&] { return win->getNewSkinUI->gameObject().activeInHierarchy(); }, 3.0f));
    RunFor(0.5f);
    ExpectFits("new skin", &win->getNewSkinUI->gameObject(), &win->getNewSkinUI->gameObject());
    win->getNewSkinUI->LoseIt();
    refs.ui->ResetLevel();
    RunFor(0.5f);

    refs.ui->OpenLose();
    RunFor(0.5f);
    ExpectFits("lose", refs.ui->LosePanel);
    refs.ui->ResetLevel();
    RunFor(0.5f);

    refs.messageUI->OpenMessage("Oops!", "Your budget is not enough to buy this skin!", nullptr, nullptr);
    RunFor(0.5f);
    ExpectFits("message", &refs.messageUI->message->gameObject());

    // The ad card with every button it can offer: its close, and the question an early close asks.
    AdCard& card = AdCard::In(*scene);
    card.Open("Rewarded video", "Watch to the end for your reward");
    card.Show(3.0f, 5.0f, 1.0f, true, true);
    RunFor(0.1f);
    ExpectFits("ad card", &card.gameObject(), &card.gameObject());
}

TEST_P(ScreensFitScenario, TheShopsSkinCardsKeepOffItsTabButtons) {
    LaunchOn(2);
    OpenShop();
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic}) {
        SCOPED_TRACE(static_cast<int>(tab));
        ShowTab(tab);
        const SkinContent& content = *Shop().tabContents[static_cast<int>(tab)];
        ASSERT_FALSE(content.buttons().empty());
        for (const SkinButton* card : content.buttons()) {
            std::vector<const tf::GameObject*> parts{&card->gameObject()};
            if (card->highLight) parts.push_back(card->highLight);
            for (const SkinTabButton* t : Shop().tabButtons)
                for (const tf::GameObject* part : parts)
                    EXPECT_FALSE(Overlap(ScreenRect(*part), ScreenRect(t->gameObject())))
                        << card->Name() << "'s " << part->name() << " (" << Describe(ScreenRect(*part))
                        << ") covers the tab " << t->gameObject().name() << " ("
                        << Describe(ScreenRect(t->gameObject())) << ")";
        }
    }
}

TEST_P(ScreensFitScenario, APressOnATabsLowerEdgeShowsThatTab) {
    LaunchOn(2);
    OpenShop();
    ASSERT_EQ(Shop().currentTab, TabShop::Common);
    for (TabShop tab : {TabShop::Rare, TabShop::Epic, TabShop::Common}) {
        SCOPED_TRACE(static_cast<int>(tab));
        const tf::Rect r = ScreenRect(Shop().tabButtons[static_cast<int>(tab)]->gameObject());
        Click({r.x + r.width * 0.5f, r.y + 2.0f});
        RunFor(0.2f);
        EXPECT_EQ(Shop().currentTab, tab);
    }
}

TEST_P(ScreensFitScenario, AFourDigitCoinCountKeepsClearOfItsCoin) {
    LaunchOn(2);
    const tf::GameObject* coin = nullptr;
    for (const tf::Transform* child : refs.ui->coinHolder->transform().children())
        if (child->gameObject().name() == "CoinIcon") coin = &child->gameObject();
    ASSERT_NE(coin, nullptr);
    const tf::GameObject& count = refs.ui->coinPlayer->gameObject();
    // The label shrinks its glyphs to its rectangle, so the rectangle is what has to keep clear.
    const tf::Rect icon = ScreenRect(*coin), text = ScreenRect(count);
    EXPECT_GE(text.x - (icon.x + icon.width), 4.0f * refs.canvas->scaleFactor())
        << "coin " << Describe(icon) << ", count " << Describe(text);
    EXPECT_LE(text.x + text.width,
              ScreenRect(*refs.ui->coinHolder).x + ScreenRect(*refs.ui->coinHolder).width)
        << "the count stays inside its pill";
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, ScreensFitScenario,
                         testing::Values(glm::ivec2(540, 960), glm::ivec2(390, 844), glm::ivec2(1080, 1920),
                                         glm::ivec2(720, 1600), glm::ivec2(1080, 2400)),
                         [](const testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
