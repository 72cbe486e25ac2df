#pragma once

#include <functional>
#include <string>

#include "engine/time/Routine.h"
#include "game/core/GameState.h"
#include "game/core/Singleton.h"

namespace tf {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace tf
class GroundGenerate;
class Joystick;
class CharacterMovement;
struct EmojiData;
struct SkinData;

/// The round loop: carries one level from the tap to play to the win or the loss, running the
/// pause, countdown, sink and rise of every round on timers.
class GameManager : public Singleton<GameManager> {
  public:
    /// The current state; the scene starts it at WAIT.
    GameState state = GameState::WAIT;
    /// Pause before each countdown, seconds.
    float timeBtwRound = 5.0f;
    /// Countdown length, seconds; every board build overwrites it with the level's value.
    float timeCountDown = 3.0f;
    /// How long the sunken tiles stay down before they rise, seconds.
    float timeDelayReset = 3.0f;
    GroundGenerate* groundControl = nullptr;
    tf::ParticleSystem* winEffect = nullptr;
    /// The tap-to-play prompt, shown while the level waits for the tap.
    tf::GameObject* touchToStart = nullptr;
    const EmojiData* emojiData = nullptr;
    Joystick* mainJoystick = nullptr;
    /// The main camera's object; taken at first start.
    tf::GameObject* mainCamera = nullptr;
    /// Test mode for the characters' look (no shadows, one material).
    bool isTest = false;
    /// The player character in the scene; empty before the first placement and once it is destroyed.
    tf::Handle<CharacterMovement> mainCurrentCharacter;
    /// The skin of `mainCurrentCharacter`; "x" names no skin so the first placement creates one.
    std::string currentMainSkin = "x";
    /// Where the player character is placed.
    tf::Transform* spawnCharacterPos = nullptr;
    /// True from the tap to play until the next level reset.
    bool canOpenUI = false;

    /// Countdowns started since the level was last set up; the picture assignment reads it.
    static int countingTurn;

    void TapToPlay();
    void ResetLevel();
    CharacterMovement* RequestSpawnCharacter();
    /// A tile has risen: the next pause is timed from now, and a round's rise (RESET) turns FREE.
    void ResetCountDownGround();
    void LoseGame();
    void CheckWinGame();
    void WinGame(bool immdiate);
    bool IsEndGame() const { return state == GameState::WIN || state == GameState::LOSE; }
    /// Waits `time` seconds, then runs `action` unless it is empty.
    tf::Routine WaitForAction(float time, std::function<void()> action);
    void CountdownUpdate();

    /// The countdown value now shown, for tests.
    int timeCurrentCountDownValue() const { return timeCurrentCountDown; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    tf::Routine WaitCoundown();
    tf::Routine WaitWin();
    float now() const;
    /// The entry of `SkinManager.skins` named `name`, or null.
    static const SkinData* FindSkin(const std::string& name);
    /// Makes the worn skin a playable one: a name that is no entry is replaced by "stickman" (warned).
    static void WearPlayableSkin();

    int timeCurrentCountDown = 0;
    float timeControlRound = 0.0f;
    float timeControlCountDown = 0.0f;
    float timeControlDelayReset = 0.0f;
    bool startCountDown = false;
    bool wait = false;
    bool subscribed_ = false;
};
