/*
 * Offers one skin with a live preview and settles the offer by a rewarded ad or a refusal. OnShow
 * remembers the win screen and numbers the opening; the ad's callback uses that number to pay an
 * opening once. Both outcomes close the panel and hand control back through
 * CheckUnlockAllSkinAfterGetSkin.
 */
#include "game/screens/GetNewSkinUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/EmojiData.h"
#include "game/screens/MessageUI.h"
#include "game/screens/WinPanel.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MasterControl.h"

namespace {
void StopUiSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->EndSound(sound->uiSound);
}
}  // namespace

void GetNewSkinUI::OnShow(const SkinName& skinName, WinPanel* winPanel) {
    win = winPanel;
    ++opening_;
    StopUiSound();
    if (Joystick* joystick = Joystick::Instance()) joystick->gameObject().SetActive(false);
    if (view3D) view3D->SetActive(true);
    gameObject().SetActive(true);
    // The previous preview goes before a new one is made, so models don't pile up under
    // parentCharacter across openings.
    if (tf::GameObject* old = currentModel.get()) scene().Destroy(old);
    currentModel = nullptr;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->rewardSkin);
    for (const DataGetSkin& entry : threeDModelObjects) {
        if (!entry.nameSkin || entry.nameSkin->nameSkin != skinName.nameSkin) continue;
        currentName = *entry.nameSkin;
        if (entry.model) currentModel = &entry.model.Instantiate(scene(), parentCharacter);
        break;
    }
}

void GetNewSkinUI::ClaimIt() {
    // Without the service facade there is no ad to watch, so nothing is earned.
    MasterControl* services = MasterControl::Instance();
    if (!services) return;
    // The panel may be destroyed while the ad runs, so the callback holds a handle and checks it
    // before touching anything.
    const tf::Handle<GetNewSkinUI> self(this);
    const int opening = opening_;
    const SkinName skin = currentName;
    services->ShowRewardedAd([self, opening, skin](bool success) {
        GetNewSkinUI* panel = self.get();
        // The first opening is number 1 while paidOpening_ starts at 0, so it counts as unpaid.
        // Once its ad succeeds both are 1, and a second success from the same opening is dropped.
        if (!success || !panel || panel->paidOpening_ == opening) return;
        panel->paidOpening_ = opening;
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->LogEvent("EndGame_Skin");
        if (MessageUI* messages = MessageUI::Instance()) {
            const GameManager* game = GameManager::Instance();
            const tf::TextureRef happy = game && game->emojiData ? game->emojiData->happy : nullptr;
            messages->OpenMessage("Congrats!", "You've got new skin!", happy, nullptr);
        }
        // The skin of the opening the ad was asked for, even if the panel has moved on since.
        Utils::set_SKIN(skin.nameSkin);
        panel->Close();
        if (panel->win) panel->win->CheckUnlockAllSkinAfterGetSkin();
        StopUiSound();
    });
}

void GetNewSkinUI::LoseIt() {
    if (win) win->CheckUnlockAllSkinAfterGetSkin();
    StopUiSound();
    Close();
}

void GetNewSkinUI::Close() {
    gameObject().SetActive(false);
    if (view3D) view3D->SetActive(false);
}
