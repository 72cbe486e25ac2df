/*
 * Writes the name and status lines for one skin. While enabled it listens to ShopManager's select
 * and buy events, each of which leads to Show; enabling also shows the worn skin straight away.
 * Show combines ownership from Utils with the tab and rewards from the catalogue.
 */
#include "game/shop/SkinHint.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/Text.h"
#include "game/persistence/Utils.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinCatalog.h"

namespace {

const char* TabName(TabShop tab) {
    switch (tab) {
        case TabShop::Common:
            return "Common";
        case TabShop::Rare:
            return "Rare";
        case TabShop::Epic:
            return "Epic";
        case TabShop::NONE:
            break;
    }
    return "";
}

std::string Upper(std::string text) {
    // Goes through unsigned char because toupper is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

void SkinHint::OnEnable() {
    if (!subscribed_) {
        ShopManager::onSelectedSkin.Subscribe(this, &SkinHint::Selected);
        ShopManager::onBuySkin.Subscribe(this, &SkinHint::Bought);
        subscribed_ = true;
    }
    Show(Utils::SKIN(), true);
}

void SkinHint::OnDisable() {
    if (!subscribed_) return;
    ShopManager::onSelectedSkin.Unsubscribe(this, &SkinHint::Selected);
    ShopManager::onBuySkin.Unsubscribe(this, &SkinHint::Bought);
    subscribed_ = false;
}

// Choosing a locked skin also arrives here, so worn is decided by comparing with the skin
// currently put on.
void SkinHint::Selected(const std::string& skin) {
    Show(skin, skin == Utils::SKIN());
}

void SkinHint::Bought(const std::string& skin) {
    Show(skin, true);
}

// Either label may be null, and so may the catalogue: ownership still works without it, but a
// locked skin then gets an empty hint.
void SkinHint::Show(const std::string& skin, bool worn) {
    const SkinEntry* entry = catalog ? catalog->Find(skin) : nullptr;
    const bool owned = Utils::CheckUnlockSkin(skin);
    if (skinTitle) skinTitle->text = Upper(skin) + (owned ? "" : " 🔒");
    if (!hint) return;
    if (owned) {
        hint->text = worn ? "✅ WEARING" : "Tap its card to wear it";
        return;
    }
    const bool earned = catalog && std::find(catalog->winRewards.begin(), catalog->winRewards.end(), skin) !=
                                       catalog->winRewards.end();
    const TabShop tab = entry ? entry->tab : TabShop::NONE;
    // Left empty for a skin without a tab, which also avoids asking for the price of NONE.
    const std::string unlock = tab == TabShop::NONE
                                   ? std::string()
                                   : "🎲 UNLOCK a random " + std::string(TabName(tab)) +
                                         " skin: " + std::to_string(ShopManager::PriceOf(tab, 0)) + " 🪙";
    // A locked skin that is both a win reward and sold in a tab gets both ways on two lines; one
    // with a single way gets just that line.
    if (earned && !unlock.empty())
        hint->text = "Win levels to fill the skin bar,\nor " + unlock;
    else if (earned)
        hint->text = "Win levels to fill the skin bar";
    else
        hint->text = unlock;
}
