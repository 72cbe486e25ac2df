#include "game/screens/BackKey.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/content/AdCard.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/LosePanel.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/PausePanel.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/UiController.h"
#include "game/screens/WinPanel.h"
#include "game/shop/ShopManager.h"

namespace {

bool Shown(const tf::GameObject* object) {
    return object && object->activeInHierarchy();
}

// Presses `button` as a finger would: only while it can be pressed.
bool Press(tf::Button* button) {
    if (!button || !button->interactable || !button->isActiveAndEnabled()) return false;
    button->onClick.Invoke();
    return true;
}

// An ad card that is up takes Back, whether or not it can close yet.
bool BackOnAd(tf::Scene& scene) {
    for (AdCard* card : scene.FindAll<AdCard>())
        if (card->isOpen()) {
            Press(card->closeButton);
            return true;
        }
    return false;
}

// The shared popup is drawn over everything; the win screen's own one under it.
bool BackOnMessage(tf::Scene& scene) {
    if (MessageUI* holder = MessageUI::Instance())
        if (MessagePopup* popup = holder->message; popup && Shown(&popup->gameObject())) {
            popup->ClosePopup();
            return true;
        }
    for (MessagePopup* popup : scene.FindAll<MessagePopup>())
        if (Shown(&popup->gameObject())) {
            popup->ClosePopup();
            return true;
        }
    return false;
}

bool BackOnNewSkin(tf::Scene& scene) {
    for (GetNewSkinUI* panel : scene.FindAll<GetNewSkinUI>())
        if (Shown(&panel->gameObject())) {
            panel->LoseIt();
            return true;
        }
    return false;
}

bool BackOnSettings() {
    SettingsPanel* settings = SettingsPanel::Instance();
    if (!settings || !settings->isOpen()) return false;
    settings->Close();
    return true;
}

bool BackOnPause() {
    PausePanel* pause = PausePanel::Instance();
    if (!pause || !pause->isPaused()) return false;
    pause->Resume();
    return true;
}

// The open shop takes Back, also while it locks its buttons (a random unlock rolling).
bool BackOnShop() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop || !Shown(&shop->gameObject())) return false;
    Press(shop->home);
    return true;
}

// A result screen that is up takes Back, also while its button cannot be pressed yet.
bool BackOnResult(const UiController& ui) {
    if (Shown(ui.WinPanel)) {
        if (const WinPanel* win = ui.WinPanel->GetComponent<WinPanel>())
            Press(win->nextBtn ? win->nextBtn->GetComponent<tf::Button>() : nullptr);
        return true;
    }
    if (Shown(ui.LosePanel)) {
        if (LosePanel* lose = ui.LosePanel->GetComponent<LosePanel>()) lose->ResetLevel();
        return true;
    }
    return false;
}

bool BackInPlay() {
    PausePanel* pause = PausePanel::Instance();
    if (!pause || !PausePanel::CanPause()) return false;
    pause->Pause();
    return true;
}

bool BackOnMenu(const UiController& ui) {
    SettingsPanel* settings = SettingsPanel::Instance();
    if (!settings || !Shown(ui.UiMenu)) return false;
    settings->Open();
    return true;
}

}  // namespace

void PressBack() {
    tf::Scene* scene = tf::Scene::Active();
    if (!scene) return;
    if (BackOnAd(*scene) || BackOnMessage(*scene) || BackOnNewSkin(*scene) || BackOnSettings() ||
        BackOnPause() || BackOnShop())
        return;
    const UiController* ui = UiController::Instance();
    if (!ui) return;
    if (BackOnResult(*ui) || BackInPlay()) return;
    BackOnMenu(*ui);
}
