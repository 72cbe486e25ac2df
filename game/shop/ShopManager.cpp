/*
 * Runs the skin shop screen: tabs, preview, free coins for an ad, and the paid random unlock.
 * Opening silences enemies, hides the joystick and starts FirstShow, which picks the tab of the
 * worn skin; closing puts sound and joystick back and asks for the character again. An unlock
 * saves and charges at once, then locks the buttons through unlocking_ until the roulette calls
 * UnlockDone. The worn skin and the coins live in Utils, and the static events tell the skin
 * buttons about a change.
 */
#include "game/shop/ShopManager.h"

#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/EnemyBase.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"
#include "game/persistence/Utils.h"
#include "game/screens/CoinAnimFloat.h"
#include "game/screens/EmojiData.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/UiController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MasterControl.h"
#include "game/shop/SkinContent.h"
#include "game/shop/SkinTabButton.h"

namespace {

constexpr float kFirstShowDelay = 0.2f;
constexpr const char* kDefaultSkin = "stickman";

// Null without a game manager or emoji data; the message then opens with no picture of its own.
tf::TextureRef Happy() {
    GameManager* game = GameManager::Instance();
    return game && game->emojiData ? game->emojiData->happy : nullptr;
}

tf::TextureRef Sad() {
    GameManager* game = GameManager::Instance();
    return game && game->emojiData ? game->emojiData->sad : nullptr;
}

void Message(const std::string& title, const std::string& text, const tf::TextureRef& sprite) {
    if (MessageUI* ui = MessageUI::Instance()) ui->OpenMessage(title, text, sprite, nullptr);
}

void LogAnalytics(const std::string& name) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->LogEvent(name);
}

// Prefers the game manager's joystick and falls back to the singleton. It may still be null, so
// callers test it.
Joystick* TheJoystick() {
    GameManager* game = GameManager::Instance();
    if (game && game->mainJoystick) return game->mainJoystick;
    return Joystick::Instance();
}

// Grants the free coins of one ad: whichever way the answer comes (twice by a faulty network,
// after the shop has closed, after the scene has gone), the coins are paid once.
void GrantAdCoins(const std::shared_ptr<bool>& paid, int coin) {
    // The flag is shared by all answers to one request and set before anything is paid, so a
    // second answer stops here.
    if (*paid) return;
    *paid = true;
    LogAnalytics("Coin_Level_0_" + ThreeDigitLevel(Utils::pLevel()) + "_Shop");
    MessageUI* ui = MessageUI::Instance();
    if (ui) ui->OpenMessage("Congrats!", "You got " + std::to_string(coin) + " coins", Happy(), nullptr);
    // The balance changes before the coin flight starts, so the payment does not depend on the
    // animation.
    Utils::AddCoin(coin);
    CoinAnimFloat* flight = CoinAnimFloat::Instance();
    // The flight starts from the message text, so it needs that text and its rectangle. Without
    // them the coin counter is set directly to the new balance.
    if (flight && ui && ui->message && ui->message->mainText && ui->message->mainText->rectTransform())
        flight->AnimCoins(ui->message->mainText->rectTransform(), flight->targetCoins);
    else if (UiController* screen = UiController::Instance())
        screen->SetCoinPlayer(Utils::Coin());
}

}  // namespace

void ShopManager::Awake() {
    Singleton<ShopManager>::Awake();
}

void ShopManager::OnEnable() {
    opened_ = true;
    EnemyBase::IsOnSound = false;
    if (Joystick* joystick = TheJoystick()) {
        joystick->gameObject().SetActive(false);
        joystick->ResetJoystick();
    }
    StartRoutine(FirstShow());
    LogAnalytics("SHOP");
    if (view3DUI) view3DUI->SetActive(true);
}

void ShopManager::OnDisable() {
    // Only a shop that OnEnable has opened is closed, so sound, joystick and character are left
    // alone otherwise.
    if (!opened_) return;
    opened_ = false;
    // Leaving mid-roulette (not through the shop's own buttons, which it locks): the unlock is
    // paid for already, so it completes now and the player leaves wearing the new skin.
    if (unlocking_)
        if (SkinContent* content = ContentOf(currentTab)) content->FinishRandom();
    EnemyBase::IsOnSound = true;
    if (view3DUI) view3DUI->SetActive(false);
    if (Joystick* joystick = TheJoystick()) joystick->gameObject().SetActive(true);
    // The round loop goes first when the whole scene is taken down; then there is nobody to place.
    if (GameManager* game = GameManager::Instance()) game->RequestSpawnCharacter();
}

// Skipped during an unlock, or the reset button locked by SetButtonsInteractable would come back
// on the next frame.
void ShopManager::Update() {
    // Going back to the default skin is offered only away from it, so the button never seems to do nothing.
    if (resetSkinBtn && !unlocking_) resetSkinBtn->interactable = Utils::SKIN() != kDefaultSkin;
}

tf::Routine ShopManager::FirstShow() {
    co_await tf::Wait(kFirstShowDelay);
    if (GameManager* game = GameManager::Instance())
        if (game->mainCamera) game->mainCamera->SetActive(false);
    // On a first opening currentTab is NONE, so this sets up the tab. On a later one the same tab
    // may still be current and ChangeTab returns at once, which is why the content gets its own
    // Init below.
    ChangeTab(GetCurrentTabFromSkin());
    // The default picture goes in first; a skin button showing its worn item afterwards overwrites
    // it.
    SetPreview(stickmanDefault);
    OnSelectModel(Utils::SKIN());
    if (SkinContent* content = ContentOf(GetCurrentTabFromSkin())) content->Init();
}

// Any tab value outside 0 to 2 gives null instead of reading past the array, so callers must test
// the result.
SkinContent* ShopManager::ContentOf(TabShop tab) const {
    const int i = static_cast<int>(tab);
    return i >= 0 && i < 3 ? tabContents[i] : nullptr;
}

SkinTabButton* ShopManager::TabButtonOf(TabShop tab) const {
    const int i = static_cast<int>(tab);
    return i >= 0 && i < 3 ? tabButtons[i] : nullptr;
}

void ShopManager::SetPreview(const tf::TextureRef& sprite) {
    if (!previewSkin) return;
    previewSkin->sprite = sprite;
    // The image keeps its old size when only the sprite is swapped, so the two steps belong
    // together.
    previewSkin->SetNativeSize();
}

TabShop ShopManager::GetCurrentTabFromSkin() const {
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic})
        if (CheckSkinInTab(Utils::SKIN(), tab)) return tab;
    return TabShop::Common;
}

bool ShopManager::CheckSkinInTab(const std::string& skin, TabShop tab) const {
    const SkinContent* content = ContentOf(tab);
    // A tab without content or data holds no skin, so GetCurrentTabFromSkin passes over it.
    if (!content || !content->dataShop) return false;
    for (const ShopItem& item : content->dataShop->listItems)
        if (item.itemName && item.itemName->nameSkin == skin) return true;
    return false;
}

// PriceOf(Rare, 500) gives 1499, while PriceOf(NONE, 500) gives 500.
int ShopManager::PriceOf(TabShop tab, int fallback) {
    switch (tab) {
        case TabShop::Common:
            return kCommonPrice;
        case TabShop::Rare:
            return kRarePrice;
        case TabShop::Epic:
            return kEpicPrice;
        case TabShop::NONE:
            break;
    }
    return fallback;
}

void ShopManager::ChangeTab(TabShop nextTab) {
    if (nextTab == currentTab) return;
    SkinContent* content = ContentOf(nextTab);
    // Checked before currentTab changes, so a refused tab leaves the shown tab, its price and the
    // target of UnlockRandom as they were.
    if (!content || !content->dataShop) {
        Message("Warning!", "This feature is coming soon..!", Happy());
        return;
    }
    currentTab = nextTab;
    EnableTabButton(TabButtonOf(nextTab));
    EnableTabContent(content);
    if (coinBuyText) coinBuyText->text = std::to_string(PriceOf(currentTab, 0));
}

// Switches every button off before the chosen one goes on, so at most one is on; null leaves them
// all off.
void ShopManager::EnableTabButton(SkinTabButton* skin) {
    for (SkinTabButton* tab : tabButtons)
        if (tab) tab->DisableTab();
    if (skin) skin->EnableTab();
}

// Null hides every content.
void ShopManager::EnableTabContent(SkinContent* skinContent) {
    if (skinContent) skinContent->EnableContent(bgActives);
    for (SkinContent* content : tabContents)
        if (content && content != skinContent) content->DisableContent();
}

void ShopManager::Refresh() {
    // A tab never shown has no background list yet: it gets the one its first showing would give.
    for (SkinContent* content : tabContents) {
        if (!content) continue;
        content->AdoptBackgrounds(bgActives);
        content->Init();
    }
}

void ShopManager::OnSelectModel(const std::string& skinName) {
    // The old figure goes first, so a skin without a figure leaves the preview empty. Asking again
    // for the same skin builds its figure anew.
    if (tf::GameObject* last = lastPreviewModel.get()) scene().Destroy(last);
    lastPreviewModel.Reset();
    for (const DataGetSkin* data : skinDatas) {
        // Entries with no name or no model are passed over, and the first full match wins.
        if (!data || !data->nameSkin || data->nameSkin->nameSkin != skinName || !data->model) continue;
        lastPreviewModel = &data->model.Instantiate(scene(), view3DUI ? &view3DUI->transform() : nullptr);
        return;
    }
}

void ShopManager::ResetToDefault() {
    Utils::set_SKIN(kDefaultSkin);
    // The figure is placed here because the skin buttons answer onSelectedSkin only with their
    // highlight and tick.
    OnSelectModel(Utils::SKIN());
    SetPreview(stickmanDefault);
    onSelectedSkin.Raise(kDefaultSkin);
}

void ShopManager::WatchAdsToGetCoins(int coin) {
    MasterControl* services = MasterControl::Instance();
    if (!services) {
        Message("Error!", "Something went wrong!", Sad());
        return;
    }
    // The callback touches no part of the shop: it may come after the shop has closed.
    auto paid = std::make_shared<bool>(false);
    // A failure followed by a success shows the error and then pays; a success followed by a
    // failure shows no error, because the flag is already set.
    services->ShowRewardedAd([paid, coin](bool rewarded) {
        if (rewarded)
            GrantAdCoins(paid, coin);
        else if (!*paid)
            Message("Error!", "Something went wrong!", Sad());
    });
}

void ShopManager::SetButtonsInteractable(bool interactable) {
    for (tf::Button* b : {getRandomSkinBtn, watchAds, home, resetSkinBtn})
        if (b) b->interactable = interactable;
    for (SkinTabButton* tab : tabButtons)
        if (tab && tab->button) tab->button->interactable = interactable;
}

void ShopManager::UnlockRandom(int buyCoin) {
    // Before the first tab shows there is no tab to draw a skin from.
    if (unlocking_ || currentTab == TabShop::NONE) return;
    const int price = PriceOf(currentTab, buyCoin);
    if (coinBuyText) coinBuyText->text = std::to_string(price);
    // Having exactly the price is enough. In the Epic tab, 2499 coins buy and leave 0, while 2498
    // are refused.
    if (Utils::Coin() < price) {
        Message("Oops!", "Your budget is not enough to buy this skin!", Sad());
        return;
    }
    SkinContent* content = ContentOf(currentTab);
    const ShopItem* item = content ? content->GetRandomShopItem() : nullptr;
    if (!item || !item->itemName) {
        Message("Oops!", "You've unlocked all skins before!", Sad());
        return;
    }
    // Unlock and payment are both done before the roulette starts, so the roulette only shows a
    // result that is already settled.
    Utils::UnlockSkin(item->itemName->nameSkin);
    if (getRandomSkinBtn) getRandomSkinBtn->interactable = false;
    Utils::AddCoin(-price);
    SetButtonsInteractable(false);
    // Set before StartRandom, so that a done callback running inside that call still has the last
    // word when it clears the flag.
    unlocking_ = true;
    // The callback holds its own copy, so it does not depend on the pointer staying valid until
    // the roulette ends.
    const ShopItem unlocked = *item;
    content->StartRandom(item, [this, unlocked] { UnlockDone(unlocked); });
}

// UnlockRandom has already refused items without a name, so itemName is read here without a test.
void ShopManager::UnlockDone(const ShopItem& item) {
    // Cleared first, so Update decides again whether the reset button, enabled below with the
    // rest, may be used.
    unlocking_ = false;
    SetButtonsInteractable(true);
    LogAnalytics("SHOP_BUY_SKIN");
    if (UiController* screen = UiController::Instance()) screen->SetCoinPlayer(Utils::Coin());
    const std::string name = item.itemName->nameSkin;
    tf::Log::Info("Unlock Skin: " + name);
    // Selection comes before purchase: the first event moves highlight and tick to the new skin,
    // the second makes its button wear it and show its picture and figure.
    onSelectedSkin.Raise(name);
    onBuySkin.Raise(name);
    // Its button wears it; when the shop closes mid-roulette its buttons may have stopped listening.
    if (Utils::SKIN() != name) Utils::set_SKIN(name);
    Message("Congrats!", "You unlocked new skin!", item.activeItem);
    // Comes last, when the new skin is both unlocked and worn, so the redraw sees the final state.
    if (SkinContent* content = ContentOf(currentTab)) content->RefreshUI();
}
