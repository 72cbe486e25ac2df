/*
 * Freezes and restores the level by way of the scene clock and the audio mixer. The paused_ flag
 * pairs the calls: Pause does nothing when already paused, Resume and Home do nothing when not.
 * Update shows the pause button only while a pause is possible.
 */
#include "game/screens/PausePanel.h"

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"
#include "game/feedback/SoundManager.h"
#include "game/screens/PanelGrow.h"
#include "game/screens/UiController.h"

namespace {
void PauseSound(tf::Scene& scene, bool paused) {
    scene.System<tf::AudioSystem>().mixer().SetPaused(paused);
}
}  // namespace

bool PausePanel::CanPause() {
    const UiController* ui = UiController::Instance();
    const GameManager* game = GameManager::Instance();
    return ui && ui->UiGameplay && ui->UiGameplay->activeInHierarchy() && game && !game->IsEndGame();
}

void PausePanel::Update() {
    if (pauseButton) pauseButton->SetActive(!paused_ && CanPause());
}

void PausePanel::Pause() {
    // A second Pause would save the time scale 0 as the one to restore, and Resume would leave the
    // game frozen.
    if (paused_ || !CanPause()) return;
    paused_ = true;
    tf::Log::Info("Paused by the player");
    tf::Clock& clock = scene().clock();
    savedTimeScale_ = clock.timeScale();
    clock.SetTimeScale(0.0f);
    PauseSound(scene(), true);
    // The player stands still after the pause until the finger moves again.
    if (Joystick* joystick = Joystick::Instance()) joystick->ResetJoystick();
    if (pauseButton) pauseButton->SetActive(false);
    if (panel) panel->SetActive(true);
    GrowIn(card, kGrowSeconds);
}

void PausePanel::Resume() {
    if (!paused_) return;
    paused_ = false;
    tf::Log::Info("Resumed by the player");
    if (panel) panel->SetActive(false);
    scene().clock().SetTimeScale(savedTimeScale_);
    PauseSound(scene(), false);
}

void PausePanel::Home() {
    if (!paused_) return;
    // Comes first because the clock and mixer must run again before the level is reset, and it
    // clears paused_.
    Resume();
    // What was ringing when the game stopped (a countdown's tick, footsteps) ends with the level.
    if (SoundManager* sound = SoundManager::Instance()) sound->StopEffects();
    if (UiController* ui = UiController::Instance()) ui->ResetLevel();
}
