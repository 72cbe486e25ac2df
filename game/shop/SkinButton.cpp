/*
 * Draws one skin's button in the shop and reacts to clicks on it. Init stores the item, and
 * ShowState then draws it from the save data as locked, owned or worn. A click goes through
 * ShowSelected, which fills the shop's preview and raises onSelectedSkin; each subscribed button,
 * this one included, then sets its own highlight. A purchase arrives through onBuySkin, and only
 * the button with that name acts.
 */
#include "game/shop/SkinButton.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/persistence/Utils.h"
#include "game/shop/ShopManager.h"

namespace {
// Name returns a reference, so the case without an item needs an object that outlives the call.
const std::string kNoName;

void SetPicture(tf::Image* image, const tf::TextureRef& sprite) {
    if (image) image->sprite = sprite;
}

void Show(tf::GameObject* object, bool visible) {
    if (object) object->SetActive(visible);
}
}  // namespace

const std::string& SkinButton::Name() const {
    return mainItem.itemName ? mainItem.itemName->nameSkin : kNoName;
}

bool SkinButton::IsOwned() const {
    // A button without an item counts as neither owned nor worn, whatever the save data holds.
    return mainItem.itemName && Utils::CheckUnlockSkin(Name());
}

bool SkinButton::IsWorn() const {
    return mainItem.itemName && Name() == Utils::SKIN();
}

void SkinButton::Awake() {
    TakeButton();
}

void SkinButton::TakeButton() {
    // Awake and ShowForRandomBuy both come through here; stopping once a button is held keeps one
    // click from being handled twice.
    if (button) return;
    button = GetComponent<tf::Button>();
    if (button) button->onClick.AddListener([this] { OnSkinSelected(); });
}

void SkinButton::OnEnable() {
    // The flag pairs each subscription with one removal, so a repeated enable does not subscribe
    // twice.
    if (subscribed_) return;
    ShopManager::onSelectedSkin.Subscribe(this, &SkinButton::SelectedSkin);
    ShopManager::onBuySkin.Subscribe(this, &SkinButton::OnSkinBuy);
    subscribed_ = true;
}

void SkinButton::OnDisable() {
    if (!subscribed_) return;
    ShopManager::onSelectedSkin.Unsubscribe(this, &SkinButton::SelectedSkin);
    ShopManager::onBuySkin.Unsubscribe(this, &SkinButton::OnSkinBuy);
    subscribed_ = false;
}

void SkinButton::ShowState() {
    if (IsOwned()) {
        SetPicture(background, activeBg);
        SetPicture(mainSkin, mainItem.activeItem);
        Show(lockedObject, false);
    } else {
        Show(lockedObject, true);
        SetPicture(background, disactiveBg);
        SetPicture(mainSkin, mainItem.disactiveItem);
    }
    Show(tickCurrentSkin, IsWorn());
    // The owned and locked pictures may differ in size, so the image is fitted after either
    // choice.
    if (mainSkin) mainSkin->SetNativeSize();
}

// The chosen skin's picture and figure go into the shop's preview area.
void SkinButton::ShowSelected() {
    ShopManager* shop = ShopManager::Instance();
    if (shop) shop->OnSelectModel(Name());
    ShopManager::onSelectedSkin.Raise(Name());
    if (shop && shop->previewSkin) {
        shop->previewSkin->sprite = mainItem.preview;
        shop->previewSkin->SetNativeSize();
    }
}

void SkinButton::Init(const ShopItem& item, const tf::TextureRef& background_) {
    mainItem = item;
    activeBg = background_;
    // Reads the item and background stored just above, so it must follow them.
    ShowState();
    if (IsWorn()) ShowSelected();
}

void SkinButton::RefreshUI() {
    ShowState();
    // Only the worn skin's button goes on to the preview, so refreshing a whole tab does not leave
    // another skin's picture there.
    if (!IsWorn()) {
        HighLight(false);
        return;
    }
    HighLight(true);
    ShowSelected();
}

void SkinButton::OnSkinSelected() {
    if (!mainItem.itemName) {
        tf::Log::Info("Oh null item name");
        return;
    }
    // An owned skin is worn before the event goes out, so listeners read the new choice. A locked
    // one is only previewed.
    if (IsOwned()) Utils::set_SKIN(Name());
    ShowSelected();
    HighLight(true);
}

void SkinButton::SelectedSkin(const std::string& item) {
    if (!mainItem.itemName) {
        tf::Log::Info("Oh null item name");
        return;
    }
    const bool mine = item == Name();
    HighLight(mine);
    if (!IsOwned()) return;
    Show(tickCurrentSkin, mine);
}

void SkinButton::OnSkinBuy(const std::string& item) {
    if (!mainItem.itemName || item != Name()) return;
    // Wearing the skin does not need the shop, so it happens before the shop is looked up.
    Utils::set_SKIN(item);
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    shop->OnSelectModel(item);
    if (shop->previewSkin) {
        shop->previewSkin->sprite = mainItem.preview;
        shop->previewSkin->SetNativeSize();
    }
}

// True blocks clicks during the random unlock, false allows them again.
void SkinButton::ShowForRandomBuy(bool active) {
    TakeButton();
    if (button) button->interactable = !active;
}

void SkinButton::HighLight(bool active) {
    Show(highLight, active);
}
