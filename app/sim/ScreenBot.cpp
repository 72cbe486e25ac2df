/*
 * Plays the screens after a level as a state machine that Update drives once per frame. Begin arms
 * it, Update waits for the win or lose panel, and OnWin or OnLose then taps buttons until both
 * panels are hidden and the game is back in WAIT. Three fields pace the presses: shownAt_ holds
 * the time of the last change on screen, await_ holds back presses while an ad runs, and
 * tappedPopup_ keeps a closing popup from being pressed twice. Bind has to come first, since
 * Update does nothing without refs_, and one Begin covers one level's end.
 */
#include "ScreenBot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/screens/CoinAnimFloat.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/RandomSpinWheel.h"
#include "game/screens/UiController.h"
#include "game/screens/WinPanel.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"

namespace {
bool Shown(const tf::GameObject* object) {
    return object && object->activeInHierarchy();
}

// Depth-first search that tests the object itself before its children, so the first match in child
// order wins when names repeat. Hidden objects are found too; Tap is what turns them down.
tf::GameObject* FindNamed(tf::GameObject& under, const std::string& name) {
    if (under.name() == name) return &under;
    for (tf::Transform* child : under.transform().children())
        if (tf::GameObject* found = FindNamed(child->gameObject(), name)) return found;
    return nullptr;
}

tf::GameObject* ObjectOf(tf::Component* component) {
    return component ? &component->gameObject() : nullptr;
}
}  // namespace

void ScreenBot::Bind(const GameplayRefs& refs) {
    // Keeps the address, not a copy, so the caller's refs must outlive this component's updates.
    refs_ = &refs;
}

void ScreenBot::Begin(bool spinWheel, bool claimSkin) {
    phase_ = Phase::Waiting;
    await_ = Await::Nothing;
    spinWheel_ = spinWheel;
    claimSkin_ = claimSkin;
    wheelTried_ = skinTried_ = false;
    // A null here makes the first OnWin of the new level see a change on top and start the settle
    // wait afresh.
    lastShown_ = nullptr;
    tappedPopup_ = nullptr;
    path_.clear();
}

void ScreenBot::Note(const std::string& step) {
    if (!path_.empty()) path_ += " > ";
    path_ += step;
}

bool ScreenBot::Tap(tf::GameObject* button) {
    if (!Shown(button)) return false;
    const tf::Button* widget = button->GetComponent<tf::Button>();
    const tf::RectTransform* rect = button->GetComponent<tf::RectTransform>();
    if (!widget || !widget->interactable || !widget->isActiveAndEnabled() || !rect) return false;
    const auto corners = rect->GetScreenCorners();
    // Corners 0 and 2 serve as opposite corners, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    const glm::vec2 at = (corners[0] + corners[2]) * 0.5f;
    tf::UiInput& input = scene().System<tf::UiInput>();
    // A finger on a covered button presses whatever covers it: wait until the button is on top.
    const tf::GameObject* hit = input.Raycast(at);
    // The ray may land on a child of the button, such as its label, so climbing the parents
    // accepts descendants as well. Running out of parents means something else is on top, and the
    // tap is refused without any event sent.
    while (hit && hit != button)
        hit = hit->transform().parent() ? &hit->transform().parent()->gameObject() : nullptr;
    if (!hit) return false;
    input.PointerMove(at);
    input.PointerDown(at);
    input.PointerUp(at);
    // Update raises this before each step, so it reads 1 on the next frame and 2 on the one after,
    // the first on which AdOver can say yes.
    framesSinceTap_ = 0;
    return true;
}

bool ScreenBot::AdOver() const {
    // The press is delivered with the next frame and the ad layer answers after it at the soonest.
    if (framesSinceTap_ < 2) return false;
    MasterControl* services = MasterControl::Instance();
    // With no services, or a network other than the simulated one, there is no open ad to ask
    // about, so the frame count alone decides.
    if (!services) return true;
    const auto* simulated = dynamic_cast<const SimulatedAdNetwork*>(&services->network());
    return !simulated || !simulated->rewardedOpen();
}

MessagePopup* ScreenBot::OpenPopup() const {
    const WinPanel* win = refs_->ui->WinPanel->GetComponent<WinPanel>();
    // The win panel's own notice is looked at first, so it is the one handled when both popups are
    // open.
    if (win && win->comingSoon && Shown(&win->comingSoon->gameObject())) return win->comingSoon;
    MessagePopup* shared = refs_->messageUI ? refs_->messageUI->message : nullptr;
    return shared && Shown(&shared->gameObject()) ? shared : nullptr;
}

void ScreenBot::Update() {
    if (!refs_ || phase_ == Phase::Idle || phase_ == Phase::Done) return;
    ++framesSinceTap_;
    const float now = scene().clock().unscaledTime();
    UiController& ui = *refs_->ui;
    switch (phase_) {
        case Phase::Waiting:
            if (Shown(ui.LosePanel)) {
                phase_ = Phase::Lose;
            } else if (Shown(ui.WinPanel)) {
                phase_ = Phase::Win;
            } else {
                return;
            }
            screenAt_ = shownAt_ = now;
            return;
        case Phase::Lose:
            OnLose(now);
            return;
        case Phase::Win:
        case Phase::Leaving:
            // Leaving runs OnWin too, even after a retry, so that a popup opening late is still
            // closed. OnWin returns before its other buttons in that phase.
            OnWin(now);
            if (phase_ == Phase::Leaving && !Shown(ui.WinPanel) && !Shown(ui.LosePanel) &&
                refs_->gameManager->state == GameState::WAIT)
                phase_ = Phase::Done;
            return;
        case Phase::Idle:
        case Phase::Done:
            return;
    }
}

void ScreenBot::OnLose(float now) {
    if (!Settled(now)) return;
    if (Tap(FindNamed(*refs_->ui->LosePanel, "Retry"))) {
        Note("retry");
        phase_ = Phase::Leaving;
    }
}

void ScreenBot::OnWin(float now) {
    WinPanel* win = refs_->ui->WinPanel->GetComponent<WinPanel>();
    if (!win) return;
    GetNewSkinUI* skinPanel = win->getNewSkinUI;
    const bool skinOpen = skinPanel && Shown(&skinPanel->gameObject());
    MessagePopup* popup = OpenPopup();
    // Once the tapped popup is gone the mark is dropped, so the same popup can be pressed again if
    // it reopens.
    if (popup != tappedPopup_) tappedPopup_ = nullptr;

    // Whatever is on top is looked at for a moment before a finger goes near it.
    const void* top = popup      ? static_cast<const void*>(popup)
                      : skinOpen ? static_cast<const void*>(skinPanel)
                                 : static_cast<const void*>(win);
    // A popup closing counts as a change as well: the panel beneath becomes the top one and gets
    // its own settle wait.
    if (top != lastShown_) {
        lastShown_ = top;
        shownAt_ = now;
    }

    // The ad's outcome is noted before popups are handled, which keeps the path in order, as in
    // "claim > ok > next".
    if (await_ != Await::Nothing) {
        if (!AdOver()) return;
        if (await_ == Await::WheelAd) {
            // A paid claim freezes the wheel and its button; the reward label shows the amount.
            const bool paid =
                win->SpinWheel && win->SpinWheel->spinButton && !win->SpinWheel->spinButton->interactable;
            const tf::Text* label = win->coinAnimFloat ? win->coinAnimFloat->coin : nullptr;
            Note(paid ? "wheel" + (label ? label->text : std::string()) : "wheel:no-ad");
        } else {
            Note(skinOpen ? "claim:no-ad" : "claim");
        }
        await_ = Await::Nothing;
        // The settle wait starts over here, so what the ad's end brought up is looked at before
        // the next press.
        shownAt_ = now;
        return;
    }

    if (popup) {
        if (popup == tappedPopup_ || !Settled(now) || popup->buttons().empty()) return;
        if (Tap(ObjectOf(popup->buttons().front()))) {
            Note("ok");
            tappedPopup_ = popup;
        }
        return;
    }
    if (phase_ == Phase::Leaving) return;

    if (skinOpen) {
        if (!Settled(now)) return;
        if (claimSkin_ && !skinTried_) {
            if (Tap(FindNamed(skinPanel->gameObject(), "ClaimButton"))) {
                // Set only when the tap went through; a refused tap is tried again on the next
                // frame.
                skinTried_ = true;
                await_ = Await::SkinAd;
            }
            return;
        }
        if (Tap(FindNamed(skinPanel->gameObject(), "LoseButton"))) Note("decline");
        return;
    }

    // Both waits must pass. With the defaults, a screen seen at 10.0 s gets its first press at
    // 12.0 s or later; if a skin panel closes at 13.0 s, the next press waits until 13.6 s.
    if (now - screenAt_ < winLookSeconds || !Settled(now)) return;
    if (spinWheel_ && !wheelTried_) {
        if (win->SpinWheel && Tap(ObjectOf(win->SpinWheel->spinButton))) {
            wheelTried_ = true;
            await_ = Await::WheelAd;
        }
        return;
    }
    if (Tap(win->nextBtn)) {
        Note("next");
        phase_ = Phase::Leaving;
    }
}
