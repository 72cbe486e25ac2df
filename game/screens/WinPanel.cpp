/*
 * Books a win when the screen is enabled and plays its rewards: coins, a bar filling towards a
 * skin, then the step to the next level. OnEnable picks the bar's target and calls ShowPanel,
 * which pays, starts ProgressRoutine and advances the level number. A bar that ends at 100 percent
 * leads to BarComplete, which stores the next target and offers the finished skin. NextLevel
 * settles which level follows and has StartNextLevel build it. Progress, level number and pending
 * skin live outside the panel, so the order of reading and changing them matters.
 */
#include "game/screens/WinPanel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/board/GroundGenerate.h"
#include "game/board/LevelManager.h"
#include "game/characters/EnemyBase.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/CoinAnimFloat.h"
#include "game/screens/EmojiData.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/RandomSpinWheel.h"
#include "game/screens/UiController.h"

namespace {
/// The skin the bar fills towards on a fresh install.
constexpr const char* kFirstPendingSkin = "imposter";
constexpr float kBarDelaySeconds = 0.2f;
constexpr float kBarFillSeconds = 1.0f;
constexpr float kPreviewPopSeconds = 0.2f;
constexpr float kPreviewPopScale = 1.2f;
constexpr float kNextLevelDelaySeconds = 1.5f;

std::string TwoDigits(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    return digits;
}

tf::Button* ButtonOf(tf::GameObject* object) {
    return object ? object->GetComponent<tf::Button>() : nullptr;
}

void SetInteractable(tf::GameObject* object, bool interactable) {
    if (tf::Button* button = ButtonOf(object)) button->interactable = interactable;
}

// An entry without a skin gives an empty name; it is static so that the returned reference
// outlives the call.
const std::string& NameOf(const DataGetSkin& entry) {
    static const std::string none;
    return entry.nameSkin ? entry.nameSkin->nameSkin : none;
}
}  // namespace

// If ALL_LEVEL were 100 the key would be "100level". A different ALL_LEVEL gives a different key,
// so a marker set under the old count no longer applies.
std::string WinPanel::LastLevelMarker() {
    return std::to_string(Utils::ALL_LEVEL) + "level";
}

// Enabling the object is what counts the win: each enable adds to the level progress, pays the
// reward and moves the level on, so it must happen once per win.
void WinPanel::OnEnable() {
    Utils::set_LevelProgress(Utils::LevelProgress() + 1);
    if (GameManager* game = GameManager::Instance()) game->state = GameState::WIN;
    EnemyBase::IsOnSound = false;
    if (Joystick* joystick = Joystick::Instance()) joystick->ResetJoystick();

    tf::PreferenceStore& prefs = tf::PreferenceStore::Shared();
    if (!prefs.HasKey(Utils::NEXTSKINGET)) prefs.SetString(Utils::NEXTSKINGET, kFirstPendingSkin);
    std::string pending = prefs.GetString(Utils::NEXTSKINGET);
    if (Utils::CheckUnlockSkin(pending)) {
        // Bought in the shop meanwhile: the bar silently moves to the first skin still locked.
        const auto locked = std::find_if(skinNames.begin(), skinNames.end(), [](const DataGetSkin& e) {
            return !Utils::CheckUnlockSkin(NameOf(e));
        });
        if (locked != skinNames.end()) {
            pending = NameOf(*locked);
            prefs.SetString(Utils::NEXTSKINGET, pending);
        } else {
            if (progressObject) progressObject->SetActive(false);
            pending.clear();
        }
    }
    const auto target = std::find_if(skinNames.begin(), skinNames.end(),
                                     [&pending](const DataGetSkin& e) { return NameOf(e) == pending; });
    // A target that is not in the list or has no preview leaves the bar's pictures as they are.
    if (target != skinNames.end() && target->preview) {
        ShowTarget(target->preview, target->silhouette);
        if (progressText) progressText->gameObject().SetActive(true);
    }
    if (SpinWheel) SpinWheel->gameObject().SetActive(true);
    ShowPanel();
}

void WinPanel::ShowPanel() {
    if (SpinWheel && SpinWheel->spinButton) SpinWheel->spinButton->interactable = true;
    if (nextBtn) nextBtn->SetActive(true);
    if (coinAnimFloat) coinAnimFloat->SetCoin(kLevelReward);
    // The caption has to be written before the level number advances at the end of this method, or
    // it would name the level after the one just won.
    if (textWinCongrats) textWinCongrats->text = "LEVEL " + TwoDigits(Utils::pLevel());
    Utils::AddCoin(kLevelReward);
    startSequence.Kill();
    startSequence = scene().System<tf::TweenManager>().CreateSequence();
    StartRoutine(ProgressRoutine());
    Utils::set_pLevel(Utils::pLevel() + 1);
}

tf::Routine WinPanel::ProgressRoutine() {
    // Read before the win is added, so the bar starts from where the last win left it.
    const int before = Utils::Progress();
    if (filledMainImage) filledMainImage->fillAmount = static_cast<float>(before) / 100.0f;
    if (progressText) progressText->text = TwoDigits(before) + "%";
    // Every win moves the bar, also once nothing is left to earn.
    Utils::AddProgress(kProgressPerWin);
    // Capped for display only: a stored 105 is shown as 100, and the surplus stays in the stored
    // value.
    const int percent = std::min(Utils::Progress(), 100);

    // An empty skin list also counts as everything unlocked. The bar is then hidden and the coin
    // holder enlarged and moved up, and the routine ends without any animation.
    if (CheckUnlockAllSkin()) {
        SetInteractable(nextBtn, true);
        if (progressObject) progressObject->SetActive(false);
        if (coinHolder) {
            coinHolder->transform().SetLocalScale(glm::vec3(1.5f));
            coinHolder->SetAnchoredPosition({0.0f, -170.0f});
        }
        co_return;
    }
    // A full bar keeps the player here until the reward has been offered.
    if (percent == 100) SetInteractable(nextBtn, false);
    if (coinHolder) {
        coinHolder->transform().SetLocalScale(glm::vec3(1.0f));
        coinHolder->SetAnchoredPosition({0.0f, -300.0f});
    }
    co_await tf::Wait(kBarDelaySeconds);

    // The fill ends a second later, when the panel may be gone, so the callback holds a handle and
    // checks it instead of using a bare pointer.
    const tf::Handle<WinPanel> self(this);
    if (filledMainImage) {
        filledMainImage->transform().SetLocalScale(glm::vec3(1.0f));
        tf::DoFillAmount(*filledMainImage, static_cast<float>(percent) / 100.0f, kBarFillSeconds)
            .OnComplete([self, percent] {
                if (self) self->BarComplete(percent);
            });
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->progressRunning);
    if (progressText) {
        tf::Text* label = progressText;
        tf::DoText(*label, TwoDigits(percent) + "%", kBarFillSeconds).OnComplete([label, percent] {
            if (percent == 100) label->gameObject().SetActive(false);
        });
    }
    // Runs while the bar is still filling, which is why the callbacks carry their own copy of
    // percent: the stored value has already dropped. From 105, 5 is left for the next win to start
    // from.
    if (Utils::Progress() >= 100) Utils::AddProgress(-100);
}

void WinPanel::BarComplete(int percent) {
    if (percent != 100) return;
    tf::PreferenceStore& prefs = tf::PreferenceStore::Shared();
    const std::string stored = prefs.GetString(Utils::NEXTSKINGET);
    // Gathers the locked skins other than the one just completed. With A, B and C locked and A
    // completed, the next target is B or C.
    std::vector<const DataGetSkin*> candidates;
    for (const DataGetSkin& entry : skinNames)
        if (!Utils::CheckUnlockSkin(NameOf(entry)) && NameOf(entry) != stored) candidates.push_back(&entry);
    if (candidates.empty()) {
        if (CheckUnlockAllSkin()) return;
        // The pending skin is the only one left: it is offered and stays the target.
        for (const DataGetSkin& entry : skinNames)
            if (NameOf(entry) == stored) {
                candidates.push_back(&entry);
                break;
            }
        if (candidates.empty()) return;
    }
    // The list has at least one entry here, so the range is not empty; the index relies on the
    // upper bound being exclusive.
    const DataGetSkin& picked = *candidates[tf::Random::Range(0, static_cast<int>(candidates.size()))];
    // Keeps the finished skin's name for the offer, since the preference names the next target
    // from the following line on.
    const SkinName completed{stored};
    prefs.SetString(Utils::NEXTSKINGET, NameOf(picked));
    SetNextSkin(picked.preview, picked.silhouette);
    if (filledMainImage) {
        const tf::Handle<WinPanel> self(this);
        // The bar already shows the next target when it pops; the offer for the completed skin
        // opens once the pop ends.
        tf::DoScale(filledMainImage->transform(), kPreviewPopScale, kPreviewPopSeconds)
            .OnComplete([self, completed] {
                if (self && self->getNewSkinUI) self->getNewSkinUI->OnShow(completed, self.get());
            });
    }
    SetInteractable(nextBtn, true);
}

bool WinPanel::CheckUnlockAllSkin() const {
    return std::all_of(skinNames.begin(), skinNames.end(),
                       [](const DataGetSkin& e) { return Utils::CheckUnlockSkin(NameOf(e)); });
}

// Without a silhouette the preview serves as the back picture too. The sprite is assigned before
// SetNativeSize because the size is taken from it.
void WinPanel::ShowTarget(const tf::TextureRef& preview, const tf::TextureRef& back) {
    const std::pair<tf::Image*, tf::TextureRef> pictures[] = {{filledMainImage, preview},
                                                              {filledBackImage, back ? back : preview}};
    for (const auto& [image, sprite] : pictures) {
        if (!image) continue;
        image->sprite = sprite;
        image->SetNativeSize();
    }
}

// A null preview means there is nothing left to aim for: the pictures and the percentage are
// disabled and the fill is left alone.
void WinPanel::SetNextSkin(const tf::TextureRef& skins, const tf::TextureRef& back) {
    if (!skins) {
        if (filledMainImage) filledMainImage->SetEnabled(false);
        if (filledBackImage) filledBackImage->SetEnabled(false);
        if (progressText) progressText->SetEnabled(false);
        return;
    }
    ShowTarget(skins, back);
    if (filledMainImage) filledMainImage->fillAmount = 0.0f;
    if (progressText) progressText->text = "0%";
}

void WinPanel::CheckUnlockAllSkinAfterGetSkin() {
    if (CheckUnlockAllSkin()) {
        SetNextSkin(nullptr);
        return;
    }
    // The percentage made way for the offer at 100%; the bar has started again on its new target.
    if (progressText) {
        progressText->text = "0%";
        progressText->gameObject().SetActive(true);
    }
}

void WinPanel::NextLevel() {
    StartRoutine(NextLevelRoutine());
}

// The button is hidden and the wheel's claim disabled before the wait, so neither can be pressed
// again during the 1.5 seconds.
tf::Routine WinPanel::NextLevelRoutine() {
    if (nextBtn) nextBtn->SetActive(false);
    if (SpinWheel && SpinWheel->spinButton) SpinWheel->spinButton->interactable = false;
    if (coinAnimFloat) coinAnimFloat->AnimCoins();
    co_await tf::Wait(kNextLevelDelaySeconds);

    tf::PreferenceStore& prefs = tf::PreferenceStore::Shared();
    const std::string marker = LastLevelMarker();
    // True only the first time the level number stands at ALL_LEVEL. It is worked out before the
    // marker is written, since afterwards the marker's presence would make it false.
    const bool reachedLastLevel = Utils::pLevel() == Utils::ALL_LEVEL && !prefs.HasKey(marker);
    if (reachedLastLevel) prefs.SetInt(marker, 1);
    // Past the last level the game goes on with earlier ones. The level is drawn before its board
    // is built, so the board, the captions, a retry and the level events all name the same level.
    if (prefs.HasKey(marker)) Utils::set_pLevel(tf::Random::Range(kFirstReplayLevel, Utils::ALL_LEVEL));
    if (!reachedLastLevel) {
        StartNextLevel();
    } else if (comingSoon) {
        const GameManager* game = GameManager::Instance();
        const tf::TextureRef happy = game && game->emojiData ? game->emojiData->happy : nullptr;
        // The next level starts from the popup's action, not here. The callback captures nothing,
        // so it does not depend on this panel still existing.
        comingSoon->OnShow("COMING SOON", "More levels are coming soon\nYou can still replay old levels",
                           happy, [] { StartNextLevel(); });
    }
}

// The board is built for the stored level number, so that number must be final before this call.
// LoadGame follows the building and returns to the menu, closing the win screen.
void WinPanel::StartNextLevel() {
    if (LevelManager* levels = LevelManager::Instance()) levels->RequestSpawnNewLevel();
    if (GroundGenerate* ground = GroundGenerate::Instance()) ground->GenerateBoard(Utils::pLevel());
    if (UiController* ui = UiController::Instance()) ui->LoadGame();
}
