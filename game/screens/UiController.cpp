/*
 * Switches the menu, gameplay, win and lose objects on and off, and runs the countdown, the coin
 * text and the test tools beside them. A restart and a freshly built level both end in
 * ShowLevelAgain, which raises OnResetLevel, closes the result screens, returns to the menu and
 * leaves the state at WAIT. A missing scene reference is skipped by the SetShown helpers or by a
 * check in the method. A typed level passes TryParseLevel and the range checks before anything is
 * stored or built.
 */
#include "game/screens/UiController.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/platform/NetworkReachability.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/board/GroundGenerate.h"
#include "game/board/LevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/screens/EmojiData.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/services/MasterControl.h"

namespace {
void SetShown(tf::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
void SetShown(tf::Text* label, bool shown) {
    if (label) label->gameObject().SetActive(shown);
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Without a popup to show it in, the error is dropped silently.
void ShowError(const char* text) {
    MessageUI* messages = MessageUI::Instance();
    if (!messages || !messages->message) return;
    const GameManager* game = GameManager::Instance();
    const tf::TextureRef sad = game && game->emojiData ? game->emojiData->sad : nullptr;
    messages->message->OnShow("Error!", text, sad, nullptr);
}

// Falls back to the camera object GameManager holds when no camera is registered as main; null if
// neither gives one.
tf::Camera* MainCamera() {
    if (tf::Camera* camera = tf::Camera::main()) return camera;
    const GameManager* game = GameManager::Instance();
    return game && game->mainCamera ? game->mainCamera->GetComponent<tf::Camera>() : nullptr;
}

constexpr float kPopSeconds = 0.3f;
constexpr float kShrinkSeconds = 1.0f;
constexpr float kCoinTextSeconds = 0.2f;
}  // namespace

void UiController::Awake() {
    Singleton<UiController>::Awake();
    SetShown(coinHolder, true);
}

// These three objects are set again in each update, so a change made to them elsewhere does not
// last. Without a MasterControl the test tools stay hidden.
void UiController::Update() {
    SetShown(adPanel, tf::NetworkReachability::IsReachable());
    const MasterControl* services = MasterControl::Instance();
    const bool testBuild = services && services->turnOffAdsForTest;
    SetShown(pauseButton, testBuild);
    SetShown(levelSelected, testBuild);
}

void UiController::ActiveTextTutorial(bool active) {
    SetShown(MoveToTargetCellText, active && Utils::pLevel() == 1);
}

void UiController::SetCoinPlayer(int coin) {
    if (coinPlayer) tf::DoText(*coinPlayer, std::to_string(coin), kCoinTextSeconds);
}

void UiController::Home() {
    SetShown(coinHolder, true);
    SetShown(UiMenu, true);
    SetShown(UiGameplay, false);
}

void UiController::JoinGame() {
    SetShown(coinHolder, false);
    SetShown(UiMenu, false);
    SetShown(UiGameplay, true);
}

// Level 7 reads "LEVEL 07" and level 123 reads "LEVEL 123".
void UiController::SetLevelText(int pLevel) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", pLevel);
    if (levelText) levelText->text = std::string("LEVEL ") + digits;
}

void UiController::UpdateTextCountDown(int second) {
    if (second < 1 || !countDownText) return;
    countDownText->gameObject().SetActive(true);
    tf::Transform* node = &countDownText->transform();
    // Pop and shrink last 1.3 seconds together, so the tween of the number before may still be
    // running. Left alive, it would go on scaling the new number and then hide it.
    tf::DoKill(*node);
    node->SetLocalScale(glm::vec3(1.0f));
    tf::DoScale(*node, 1.3f, kPopSeconds).OnComplete([node] {
        tf::DoScale(*node, 0.5f, kShrinkSeconds).OnComplete([node] { node->gameObject().SetActive(false); });
    });
    countDownText->text = std::to_string(second);
}

// Hiding alone would leave the tween running on the label, so it is killed first.
void UiController::CancelCountDown() {
    if (!countDownText) return;
    tf::DoKill(countDownText->transform());
    countDownText->gameObject().SetActive(false);
}

void UiController::OpenWin() {
    SetShown(coinHolder, true);
    SetShown(countDownText, false);
    SetShown(WinPanel, true);
    SetShown(levelText, false);
    // The tutorial's hint would otherwise show through the win screen of level 1.
    ActiveTextTutorial(false);
}

void UiController::OpenLose() {
    SetShown(coinHolder, true);
    SetShown(countDownText, false);
    SetShown(levelText, false);
    SetShown(LosePanel, true);
    ActiveTextTutorial(false);
}

void UiController::ResetLevel() {
    if (GameManager* game = GameManager::Instance()) {
        game->canOpenUI = false;
        // A win or lose screen still waiting to open must not open over the new attempt.
        game->StopAllRoutines();
    }
    ShowLevelAgain();
}

void UiController::LoadGame() {
    ShowLevelAgain();
}

void UiController::ShowLevelAgain() {
    SetShown(touchToPlay, true);
    SetShown(countDownText, false);
    SetShown(levelText, true);
    GameMaster::OnResetLevel.Raise();
    SetShown(LosePanel, false);
    SetShown(WinPanel, false);
    Home();
    // Set as the last step, so WAIT stands whatever the steps above did to the state.
    if (GameManager* game = GameManager::Instance()) game->state = GameState::WAIT;
}

bool UiController::TryParseLevel(const std::string& text, int& value) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
    if (begin == end) return false;
    // The magnitude is gathered in 64 bits and checked per digit, so any number of digits is safe.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::int64_t(std::numeric_limits<std::int32_t>::max());
    std::int64_t magnitude = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // The limit is 2147483647, or 2147483648 after a minus sign, so "-2147483648" passes while
        // "2147483648" is refused at its tenth digit. Checking before the next multiplication
        // keeps the magnitude far inside 64 bits.
        if (magnitude > limit) return false;
    }
    // Negated while still 64 bits wide, because 2147483648 itself does not fit in an int.
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

void UiController::LoadLevelFromTextField() {
    int level = 0;
    // Level 1 is the lowest level there is, so smaller numbers are refused like any bad input.
    if (!inputField || !TryParseLevel(inputField->text(), level) || level < 1) {
        ShowError("Input is not correctly!");
        return;
    }
    if (level > Utils::ALL_LEVEL) {
        ShowError("Level is higher max level can choose!");
        return;
    }
    // Reached only with a level from 1 to ALL_LEVEL, so a refused input leaves the current level
    // as it was. LoadGame comes last because it sets up a level that is already built.
    Utils::set_pLevel(level);
    if (LevelManager* levels = LevelManager::Instance()) levels->RequestSpawnNewLevel();
    if (GroundGenerate* ground = GroundGenerate::Instance()) ground->GenerateBoard(level);
    LoadGame();
}

// The earlier field of view is not remembered: resuming writes 50 whatever it was. Time stops and
// restarts even when no camera is found.
void UiController::PauseGame() {
    tf::Clock& clock = scene().clock();
    tf::Camera* camera = MainCamera();
    if (clock.timeScale() == 1.0f) {
        if (camera) camera->fieldOfView = 80.0f;
        clock.SetTimeScale(0.0f);
    } else {
        if (camera) camera->fieldOfView = 50.0f;
        clock.SetTimeScale(1.0f);
    }
}
