/*
 * Runs a level as a state machine. A tap moves it from WAIT to FREE; then rounds cycle through
 * COUNTDOWN and RESET back to FREE until the level ends in WIN or LOSE, and ResetLevel returns it
 * to WAIT. Update drives the timed steps, while short routines handle single delays. The cycle is
 * closed from outside by ResetCountDownGround. Level 1 has no countdown: its target is shown at
 * the tap.
 */
#include "game/core/GameManager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "game/board/GroundGenerate.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/CharacterMovement.h"
#include "game/core/GameMaster.h"
#include "game/core/Joystick.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/UiController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MasterAdsController.h"
#include "game/services/MasterControl.h"
#include "game/shop/SkinManager.h"
#include "game/shop/SkinRecords.h"

int GameManager::countingTurn = 0;

namespace {
// Takes a pointer to a member, so callers can name a clip without fetching the sound manager; with
// no manager nothing plays.
void PlayClip(const SoundManager::Clip SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->*clip);
}
void StopClock() {
    if (SoundManager* sound = SoundManager::Instance()) sound->EndSound(sound->clockSound);
}
void LogLevelStart() {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->LogEvent(LevelEventName(Utils::pLevel()));
}
}  // namespace

float GameManager::now() const {
    return scene().clock().time();
}

// Returns the first listed skin whose name matches, skipping empty entries; null when there is no
// manager or no match, so callers must check.
const SkinData* GameManager::FindSkin(const std::string& name) {
    SkinManager* manager = SkinManager::Instance();
    if (!manager) return nullptr;
    for (const SkinData* skin : manager->skins)
        if (skin && skin->nameSkin && skin->nameSkin->nameSkin == name) return skin;
    return nullptr;
}

void GameManager::WearPlayableSkin() {
    // Without a skin list there is nothing to check the name against.
    const SkinManager* manager = SkinManager::Instance();
    if (!manager || manager->skins.empty()) return;
    if (FindSkin(Utils::SKIN())) {
        // Wearing a skin owns it; an edited save can name one the player does not own yet.
        if (!Utils::CheckUnlockSkin(Utils::SKIN())) Utils::UnlockSkin(Utils::SKIN());
        return;
    }
    // An old or edited save can name a skin that no longer exists; wear the default one.
    Utils::ReplaceUnknownSkin();
}

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    // Before anything starts: the roster leaves the worn skin out of the rivals at its first start.
    WearPlayableSkin();
}

void GameManager::Start() {
    scene().clock().SetTargetFrameRate(60);
    if (UiController* ui = UiController::Instance()) ui->SetCoinPlayer(Utils::Coin());
    timeControlRound = now();
    timeControlCountDown = now();
    GameMaster::OnResetLevel.Subscribe(this, &GameManager::ResetLevel);
    subscribed_ = true;
    // Kept before the first spawn request, which switches this camera object on.
    if (tf::Camera* camera = tf::Camera::main()) mainCamera = &camera->gameObject();
    RequestSpawnCharacter();
    if (Joystick* joystick = Joystick::Instance()) joystick->ResetJoystick();
    countingTurn = 0;
    ++MasterAdsController::countGame;
    LogLevelStart();
    if (MasterControl* services = MasterControl::Instance()) services->ShowBanner();
    groundControl->GenerateBoard(Utils::pLevel());
}

void GameManager::OnDisable() {
    // The flag pairs this with the subscription in Start, so being disabled before Start, or
    // twice, unsubscribes nothing extra.
    if (subscribed_) GameMaster::OnResetLevel.Unsubscribe(this, &GameManager::ResetLevel);
    subscribed_ = false;
}

void GameManager::Update() {
    // Once the level has ended, no countdown step runs any more; the clock sound is stopped on
    // each such frame.
    if (IsEndGame()) {
        StopClock();
        return;
    }
    if (state == GameState::WAIT)
        if (Joystick* joystick = Joystick::Instance()) joystick->ResetJoystick();
    if (Utils::pLevel() != 1) CountdownUpdate();
}

// Takes a round through its three timed phases. With timeCountDown at 3, the textures appear at
// once, the 3 and the target emoji a second later, then 2, 1 and 0 follow at steps of just over a
// second. At 0 the cubes drop, and after timeDelayReset the ground is told to rise.
void GameManager::CountdownUpdate() {
    if (state == GameState::FREE && now() - timeControlRound > timeBtwRound && !wait) {
        wait = true;
        // From here this field adds up frame times; the clock reading stored in it by Start or
        // TapToPlay is discarded.
        timeControlCountDown = 0.0f;
        state = GameState::COUNTDOWN;
        // The cast drops any fraction, so 3.9 counts down from 3.
        timeCurrentCountDown = static_cast<int>(timeCountDown);
        groundControl->SetTextures();
        ++countingTurn;
        StartRoutine(WaitCoundown());
    }
    if (state == GameState::COUNTDOWN && startCountDown) {
        wait = false;
        timeControlCountDown += scene().clock().deltaTime();
        // The surplus is thrown away at each beat, so beats run slightly long: with frames of 0.4
        // s they come every 1.2 s.
        if (timeControlCountDown > 1.0f) {
            --timeCurrentCountDown;
            if (UiController* ui = UiController::Instance()) ui->UpdateTextCountDown(timeCurrentCountDown);
            PlayClip(&SoundManager::tick);
            timeControlCountDown = 0.0f;
            if (timeCurrentCountDown == 0) {
                if (UiController* ui = UiController::Instance()) ui->CancelCountDown();
                // Cleared so that the next round's countdown holds still until its own
                // WaitCoundown has waited its second.
                startCountDown = false;
                groundControl->ActiveCubeDown();
                StopClock();
                PlayClip(&SoundManager::endClock);
                state = GameState::RESET;
                timeControlDelayReset = now();
            }
        }
    }
    if (state == GameState::RESET && now() - timeControlDelayReset > timeDelayReset) {
        StopClock();
        groundControl->MoveUp();
        // The rivals hear of the new step 1.3 s after the rise is ordered.
        StartRoutine(WaitForAction(1.3f, [] { GameMaster::OnNotifyEnemyNewStep.Raise(); }));
    }
}

// Gives the player a second with the new textures before the first number and the target emoji
// appear; setting startCountDown is what lets CountdownUpdate begin counting.
tf::Routine GameManager::WaitCoundown() {
    co_await tf::Wait(1.0f);
    startCountDown = true;
    wait = false;
    if (UiController* ui = UiController::Instance()) ui->UpdateTextCountDown(timeCurrentCountDown);
    PlayClip(&SoundManager::tick);
    groundControl->SetTargetEmoji();
}

tf::Routine GameManager::WaitForAction(float time, std::function<void()> action) {
    co_await tf::Wait(time);
    if (action) action();
}

void GameManager::ResetCountDownGround() {
    // Only the rise of a round sets play going again: a level won or lost meanwhile stays over,
    // and a level set up again keeps waiting for its tap.
    if (state == GameState::RESET) state = GameState::FREE;
    // The pause before the next countdown is measured from this call, not from when the cubes
    // dropped.
    timeControlRound = now();
    wait = false;
}

void GameManager::TapToPlay() {
    // canOpenUI stays true from the first tap until ResetLevel, so further taps in the same level
    // do nothing.
    if (canOpenUI) return;
    PlayClip(&SoundManager::button);
    canOpenUI = true;
    if (touchToStart) touchToStart->SetActive(false);
    state = GameState::FREE;
    if (UiController* ui = UiController::Instance()) ui->JoinGame();
    if (CameraFollow* rig = CameraFollow::Instance()) rig->AnimationStartCam();
    if (Joystick* joystick = Joystick::Instance()) joystick->ResetJoystick();
    // Level 1 never enters CountdownUpdate, so what a countdown would reveal, and the rivals'
    // signal, are given here.
    if (Utils::pLevel() == 1) {
        groundControl->SetTextures();
        groundControl->SetTargetEmoji();
        GameMaster::OnNotifyEnemyNewStep.Raise();
        if (UiController* ui = UiController::Instance()) ui->ActiveTextTutorial(true);
    } else if (UiController* ui = UiController::Instance()) {
        ui->ActiveTextTutorial(false);
    }
    // Time spent waiting for the tap does not count: the first countdown comes timeBtwRound after
    // it.
    timeControlRound = now();
    timeControlCountDown = now();
    wait = false;
}

void GameManager::ResetLevel() {
    ++MasterAdsController::countGame;
    // The joystick may be hidden (by the lose screen or the shop), so the scene's reference is used.
    if (Joystick* joystick = mainJoystick ? mainJoystick : Joystick::Instance()) {
        joystick->gameObject().SetActive(true);
        joystick->ResetJoystick();
    }
    if (CameraFollow* rig = CameraFollow::Instance()) rig->MenuCamera();
    countingTurn = 0;
    LogLevelStart();
    if (UiController* ui = UiController::Instance()) {
        if (Utils::pLevel() > 1) ui->ActiveTextTutorial(false);
        if (ui->dragToMove) ui->dragToMove->SetActive(false);
    }
    state = GameState::WAIT;
    timeControlRound = now();
    startCountDown = false;
    wait = false;
    if (touchToStart) touchToStart->SetActive(true);
    // Besides allowing a new tap, this keeps a win or lose screen still pending from the previous
    // level from opening while this one waits.
    canOpenUI = false;
    groundControl->GenerateBoard(Utils::pLevel());
    RequestSpawnCharacter();
}

// Puts the player at the spawn point. A changed skin destroys the old character and makes a new
// one; the same skin only moves the existing one back. Returns null when no skin or character is
// available.
CharacterMovement* GameManager::RequestSpawnCharacter() {
    if (mainCamera) mainCamera->SetActive(true);
    if (Utils::SKIN() != currentMainSkin) {
        if (CharacterMovement* old = mainCurrentCharacter.get()) scene().Destroy(&old->gameObject());
        mainCurrentCharacter.Reset();
        WearPlayableSkin();
        // Read again because WearPlayableSkin may have replaced an unknown name in the save.
        currentMainSkin = Utils::SKIN();
        const SkinData* chosen = FindSkin(currentMainSkin);
        if (!chosen) {
            tf::Log::Error("No playable skin named \"stickman\"; the player cannot be placed");
            return nullptr;
        }
        const glm::vec3 at = spawnCharacterPos ? spawnCharacterPos->position() : glm::vec3(0.0f);
        tf::GameObject& made = chosen->mainSkin.Instantiate(scene(), at, glm::quat(1, 0, 0, 0));
        mainCurrentCharacter = made.GetComponent<CharacterMovement>();
        return mainCurrentCharacter.get();
    }
    if (CharacterMovement* player = mainCurrentCharacter.get()) {
        tf::Transform& t = player->transform();
        if (spawnCharacterPos) t.SetPosition(spawnCharacterPos->position());
        // The identity rotation (glm takes w first) undoes the half turn given by WinGame.
        t.SetRotation(glm::quat(1, 0, 0, 0));
    }
    return mainCurrentCharacter.get();
}

// Ignored before the tap and once the level has ended, so a late hit cannot overturn a win. The
// lose screen follows a second later.
void GameManager::LoseGame() {
    if (!canOpenUI || IsEndGame()) return;
    StopClock();
    if (UiController* ui = UiController::Instance())
        if (ui->dragToMove) ui->dragToMove->SetActive(false);
    state = GameState::LOSE;
    if (CameraFollow* rig = CameraFollow::Instance()) rig->LoseCam();
    tf::Log::Info("LOSE");
    if (MasterControl* services = MasterControl::Instance()) services->ShowInterstitialAd();
    StartRoutine(WaitForAction(1.0f, [this] {
        if (!canOpenUI) return;
        if (UiController* ui = UiController::Instance()) ui->OpenLose();
    }));
}

// Delays the win by a second. WinGame checks the state after that wait, so if the player loses
// half a second in, the loss stands.
void GameManager::CheckWinGame() {
    StartRoutine(WaitWin());
}

tf::Routine GameManager::WaitWin() {
    co_await tf::Wait(1.0f);
    WinGame(false);
}

void GameManager::WinGame(bool /*immdiate*/) {
    if (UiController* ui = UiController::Instance())
        if (ui->dragToMove) ui->dragToMove->SetActive(false);
    // Repeated win calls stop here, so the effect, sound and delayed screens are started once per
    // level.
    if (IsEndGame()) return;
    if (winEffect) winEffect->Play();
    StopClock();
    PlayClip(&SoundManager::win);
    state = GameState::WIN;
    groundControl->ActiveCubeDown();
    tf::Log::Info("WIN");
    if (tf::Camera* camera = mainCamera ? mainCamera->GetComponent<tf::Camera>() : tf::Camera::main())
        tf::DoFieldOfView(*camera, 30.0f, 1.5f);
    if (CharacterMovement* player = mainCurrentCharacter.get()) {
        player->WinGame();
        player->transform().SetRotation(tf::YawDegrees(180.0f));
    }
    groundControl->HideAllHints();
    state = GameState::WIN;
    StartRoutine(WaitForAction(1.0f, [] {
        // The level is read when the second is up, not at the moment of winning; level 1 shows no
        // ad.
        if (Utils::pLevel() <= 1) return;
        if (MasterControl* services = MasterControl::Instance()) services->ShowInterstitialAd();
    }));
    StartRoutine(WaitForAction(3.0f, [this] {
        // If the level was set up again within these three seconds and not yet tapped, the win
        // screen is skipped.
        if (!canOpenUI) return;
        if (UiController* ui = UiController::Instance()) ui->OpenWin();
    }));
}
