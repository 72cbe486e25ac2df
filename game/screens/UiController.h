#pragma once

#include <string>

#include "game/core/Singleton.h"

namespace tf {
class GameObject;
class InputField;
class Text;
}  // namespace tf

/// The in-game screens around a level: menu and gameplay layouts, level caption, countdown number,
/// coin counter, tutorial hint, win and lose screens, restarts, and the test-mode tools.
class UiController : public Singleton<UiController> {
  public:
    tf::Text* countDownText = nullptr;
    tf::Text* levelText = nullptr;
    tf::GameObject* WinPanel = nullptr;
    tf::GameObject* LosePanel = nullptr;
    tf::GameObject* touchToPlay = nullptr;
    tf::GameObject* adPanel = nullptr;
    tf::GameObject* UiMenu = nullptr;
    tf::GameObject* UiGameplay = nullptr;
    tf::GameObject* coinHolder = nullptr;
    tf::Text* coinPlayer = nullptr;
    tf::GameObject* levelSelected = nullptr;
    tf::InputField* inputField = nullptr;
    tf::GameObject* MoveToTargetCellText = nullptr;
    tf::GameObject* dragToMove = nullptr;
    tf::GameObject* pauseButton = nullptr;

    /// Shows the level-1 hint when `active` and the level is 1; hides it otherwise.
    void ActiveTextTutorial(bool active);
    /// Writes the coin count in over 0.2 seconds.
    void SetCoinPlayer(int coin);
    /// Menu layout.
    void Home();
    /// Gameplay layout.
    void JoinGame();
    /// "LEVEL " and the level written with at least two digits.
    void SetLevelText(int pLevel);
    /// Shows `second` (1 or more) and pops it: 1 to 1.3 in 0.3 s, to 0.5 in 1 s, then hidden.
    void UpdateTextCountDown(int second);
    void CancelCountDown();
    void OpenWin();
    void OpenLose();
    /// Restarts the current level (the lose screen's retry).
    void ResetLevel();
    /// Sets up the level the caller has just built and returns to the menu.
    void LoadGame();
    /// The test-mode level selector: jumps to the typed level or explains why not.
    void LoadLevelFromTextField();
    /// Test-mode pause: time scale 1 pauses (field of view 80), anything else resumes (50).
    void PauseGame();

    /// Reads `text` as a signed 32-bit decimal number: blanks around it and a leading sign are
    /// accepted, anything else is refused. False when refused; `value` is then untouched.
    static bool TryParseLevel(const std::string& text, int& value);

  protected:
    void Awake() override;
    void Update() override;

  private:
    /// The shared part of ResetLevel and LoadGame: the level set up again, back to the menu, WAIT.
    void ShowLevelAgain();
};
