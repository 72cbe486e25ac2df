/*
 * Builds a button for each item of a shop tab and plays the roulette that ends on a chosen item.
 * EnableContent supplies backgrounds, activates the object and lets Init build or refresh the
 * buttons. StartRandom stores the target and callback and starts the Roulette routine; that
 * routine or FinishRandom then closes the run through EndRoulette. A non-empty rouletteDone_ is
 * the mark of a running roulette.
 */
#include "game/shop/SkinContent.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/time/Random.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/persistence/Utils.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinButton.h"

namespace {
// An item without a name counts as locked.
bool IsLocked(const ShopItem& item) {
    return !item.itemName || !Utils::CheckUnlockSkin(item.itemName->nameSkin);
}
}  // namespace

void SkinContent::Init() {
    if (!dataShop) return;
    if (!currentSkinButton.empty()) {
        RefreshUI();
        return;
    }
    if (!skinButtonPrefabs) return;
    tf::Transform* parent = gridLayoutGroup ? &gridLayoutGroup->transform() : &transform();
    for (const ShopItem& item : dataShop->listItems) {
        tf::GameObject& copy = skinButtonPrefabs.Instantiate(scene(), parent);
        SkinButton* button = copy.GetComponent<SkinButton>();
        if (!button) {
            scene().Destroy(&copy);
            continue;
        }
        // Without any list (a content used before the shop gave it one) the button has no background.
        tf::TextureRef background;
        if (!bgActives.empty())
            background = bgActives[tf::Random::Range(0, static_cast<int>(bgActives.size()))];
        button->Init(item, background);
        currentSkinButton.push_back(button);
    }
}

// Backgrounds must be adopted before Init, which draws from them as it creates each button.
void SkinContent::EnableContent(const std::vector<tf::TextureRef>& shopBackgrounds) {
    AdoptBackgrounds(shopBackgrounds);
    gameObject().SetActive(true);
    Init();
}

void SkinContent::AdoptBackgrounds(const std::vector<tf::TextureRef>& shopBackgrounds) {
    if (bgActives.empty()) bgActives = shopBackgrounds;
}

void SkinContent::DisableContent() {
    gameObject().SetActive(false);
}

void SkinContent::RefreshUI() {
    for (SkinButton* button : currentSkinButton)
        button->RefreshUI();
}

const ShopItem* SkinContent::GetRandomShopItem() const {
    if (!dataShop) return nullptr;
    std::vector<const ShopItem*> locked;
    // IsLocked is also true for nameless items, so the name is tested separately to keep them out
    // of the draw.
    for (const ShopItem& item : dataShop->listItems)
        if (item.itemName && IsLocked(item)) locked.push_back(&item);
    if (locked.empty()) return nullptr;
    return locked[tf::Random::Range(0, static_cast<int>(locked.size()))];
}

void SkinContent::StartRandom(const ShopItem* target, std::function<void()> callback) {
    for (SkinButton* button : currentSkinButton)
        button->ShowForRandomBuy(true);
    // Copies the name, so `target` need not outlive this call.
    rouletteTarget_ = target && target->itemName ? target->itemName->nameSkin : std::string();
    // An empty callback still marks the roulette as running until it ends.
    rouletteDone_ = callback ? std::move(callback) : [] {};
    lastHighlighted_ = nullptr;
    trail_.clear();
    StartRoutine(Roulette());
}

tf::Routine SkinContent::Roulette() {
    std::vector<SkinButton*> locked;
    for (SkinButton* button : currentSkinButton)
        if (IsLocked(button->mainItem)) locked.push_back(button);
    // Two highlights per locked button, capped at 7, the landing included. Two locked buttons give
    // n = 4: three random highlights, then the target. With none locked the loop does not run, so
    // the empty list is never indexed.
    const int n = std::min(2 * static_cast<int>(locked.size()), kMaxRouletteSteps);
    for (int i = 0; i < n - 1; ++i) {
        if (lastHighlighted_) lastHighlighted_->HighLight(false);
        lastHighlighted_ = locked[tf::Random::Range(0, static_cast<int>(locked.size()))];
        lastHighlighted_->HighLight(true);
        trail_.push_back(lastHighlighted_);
        co_await tf::Wait(kRouletteStep);
    }
    LandOnTarget();
    // Holds the final highlight for one step before the callback runs.
    co_await tf::Wait(kRouletteStep);
    EndRoulette();
}

// Pairs items and buttons by index. If no item bears the target's name, the last highlight stays
// as it is.
void SkinContent::LandOnTarget() {
    if (!dataShop) return;
    const auto& items = dataShop->listItems;
    for (size_t i = 0; i < items.size() && i < currentSkinButton.size(); ++i) {
        if (!items[i].itemName || items[i].itemName->nameSkin != rouletteTarget_) continue;
        if (lastHighlighted_) lastHighlighted_->HighLight(false);
        lastHighlighted_ = currentSkinButton[i];
        lastHighlighted_->HighLight(true);
        trail_.push_back(lastHighlighted_);
        return;
    }
}

void SkinContent::FinishRandom() {
    if (!rouletteDone_) return;
    // The routine must stop before EndRoulette, or it could resume later and end the same run
    // again.
    StopAllRoutines();
    // Skips the landing when the target is already highlighted, which would otherwise enter the
    // trail twice.
    if (!lastHighlighted_ || lastHighlighted_->Name() != rouletteTarget_) LandOnTarget();
    EndRoulette();
}

void SkinContent::EndRoulette() {
    // Taken out and cleared before the call, so isRolling is false inside the callback and a
    // FinishRandom made from there returns at once.
    auto callback = std::move(rouletteDone_);
    rouletteDone_ = nullptr;
    callback();
    for (SkinButton* button : currentSkinButton)
        button->ShowForRandomBuy(false);
}
