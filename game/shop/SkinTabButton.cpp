/*
 * Switches the shop to a tab on click and shows the tab's state through label colour, sprite and
 * an animated size. Capture records the resting sprite and size once, and EnableTab and DisableTab
 * work from that record.
 */
#include "game/shop/SkinTabButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/shop/ShopManager.h"

void SkinTabButton::Awake() {
    Capture();
}

// Prefers the graphic the button itself tints or swaps, if it is an Image, over the Image on this
// object.
tf::Image* SkinTabButton::Picture() const {
    if (button)
        if (auto* image = dynamic_cast<tf::Image*>(button->TransitionGraphic())) return image;
    return GetComponent<tf::Image>();
}

// Must run before the first sprite or size change, or the selected look would be recorded as the
// resting one. Hence EnableTab and DisableTab call it too, and the flag also keeps the click
// listener from being added twice.
void SkinTabButton::Capture() {
    if (captured_) return;
    captured_ = true;
    if (!button) button = GetComponent<tf::Button>();
    if (button) button->onClick.AddListener([this] { OnSelectTabButton(); });
    if (!text) {
        const auto labels = GetComponentsInChildren<tf::Text>(true);
        if (!labels.empty()) text = labels.front();
    }
    if (tf::Image* picture = Picture()) {
        disactiveButton = picture->sprite;
        if (tf::RectTransform* rect = picture->rectTransform()) sizeDelta = rect->sizeDelta();
    }
}

void SkinTabButton::EnableTab() {
    Capture();
    if (text) text->color = textSelected;
    tf::Image* picture = Picture();
    if (!picture) return;
    picture->sprite = activeButton;
    if (tf::RectTransform* rect = picture->rectTransform()) {
        // Ends a resize still running so two tweens do not compete. The goal derives from the
        // resting size, so repeated calls do not add up: a width of 100 goes to 120 and stays
        // there.
        tf::DoKill(*rect);
        tf::DoSizeDelta(*rect, sizeDelta * kSelectedScale, kResizeSeconds);
    }
}

void SkinTabButton::DisableTab() {
    Capture();
    if (text) text->color = textStart;
    tf::Image* picture = Picture();
    if (!picture) return;
    picture->sprite = disactiveButton;
    if (tf::RectTransform* rect = picture->rectTransform()) {
        tf::DoKill(*rect);
        tf::DoSizeDelta(*rect, sizeDelta, kResizeSeconds);
    }
}

void SkinTabButton::OnSelectTabButton() {
    // Without a shop instance the click does nothing.
    if (ShopManager* shop = ShopManager::Instance()) shop->ChangeTab(tabShop);
}
