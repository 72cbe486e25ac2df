/*
 * Gives screen tests a clean, repeatable environment and builders for the parts they need. SetUp
 * resets the static state that would leak between tests and opens a save store in a fresh folder;
 * TearDown clears the game events and removes that folder. Tests then call the builders, which
 * create objects in the one scene and return references or structs of plain pointers into it.
 * Nothing advances until Step runs frames, and pointer input queued through ui() is delivered with
 * the next one.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/characters/CameraFollow.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/screens/EmojiData.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/UiController.h"
#include "game/services/Vibrator.h"

namespace screenstest {

/// Counts raises of a game event.
struct EventCounter {
    // Tests compare this with the number of raises they expect; it is never reset, so use a new
    // counter or take the difference.
    int count = 0;
    void Heard() { ++count; }
};

/// The game screen as the scene builds it: the controller and every element it drives.
struct GameScreen {
    // None of these pointers own anything: they are null until MakeGameScreen fills them and are
    // valid only while the scene keeps the objects.
    UiController* controller = nullptr;
    tf::GameObject* UiMenu = nullptr;
    tf::GameObject* UiGameplay = nullptr;
    tf::GameObject* coinHolder = nullptr;
    tf::Text* coinPlayer = nullptr;
    tf::Text* countDownText = nullptr;
    tf::Text* levelText = nullptr;
    tf::GameObject* WinPanel = nullptr;
    tf::GameObject* LosePanel = nullptr;
    tf::GameObject* touchToPlay = nullptr;
    tf::GameObject* adPanel = nullptr;
    tf::GameObject* levelSelected = nullptr;
    tf::InputField* inputField = nullptr;
    tf::GameObject* MoveToTargetCellText = nullptr;
    tf::GameObject* dragToMove = nullptr;
    tf::GameObject* pauseButton = nullptr;
};

/// The shared message popup with a close button (bound to ClosePopup by the scene) and an OK button.
struct Popup {
    // Sits on an object of its own, so it stays active while the popup's root is hidden.
    MessageUI* holder = nullptr;
    MessagePopup* popup = nullptr;
    tf::GameObject* closeButton = nullptr;
    tf::GameObject* okButton = nullptr;
};

/// A scene with a 1080 x 1920 canvas, a temporary save store and the level data, plus builders of
/// the game's screen parts. Screen points: at scale 1 an element at anchored position (x, y) from
/// the canvas centre is at screen (540 + x, 960 + y).
class GameScreenKit : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id separates test programs running at once and the counter separates tests
        // within one: the third test of process 4321 uses "tilefall-screens-4321-3".
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("tilefall-screens-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can be reused, so a folder left by an earlier run may exist and must not
        // supply old saves.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        tf::PreferenceStore::Open(folder_);
        // Utils keeps its values in static state, so they go back to defaults before loading; the
        // load needs the store that was opened just above.
        Utils::ResetToDefaults();
        Utils::LoadData();
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        // A fixed seed makes draws from this generator repeat from run to run.
        tf::Random::InitState(11);
        tf::NetworkReachability::SetReachable(true);
        Vibrator::ResetCounts();
        // Static as well, so a count left by an earlier test would carry over into this one.
        GameManager::countingTurn = 0;
    }
    void TearDown() override {
        // These events are static and outlive the scene, which is a member and is destroyed only
        // after TearDown. Clearing them keeps a later test from calling listeners that belong to
        // destroyed objects.
        GameMaster::OnResetLevel.Clear();
        GameMaster::OnNotifyEnemyNewStep.Clear();
        GameMaster::OnNotifyEnemyMove.Clear();
        tf::NetworkReachability::SetReachable(true);
        tf::PreferenceStore::Close();
        // Runs after the store is closed, so the defaults are restored in memory for whichever
        // test comes next.
        Utils::ResetToDefaults();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so a leftover folder
        // does not fail the test.
        std::filesystem::remove_all(folder_, ec);
    }

    tf::Canvas& MakeCanvas(const glm::vec2& screen = {1080.0f, 1920.0f}, const std::string& name = "Canvas") {
        tf::GameObject& o = scene.CreateObject(name);
        o.AddComponent<tf::RectTransform>();
        tf::Canvas& c = o.AddComponent<tf::Canvas>();
        // The reference size is fixed while the screen size is a parameter. With the default the
        // two match and the scale is 1, which the screen point formula in the class comment needs.
        c.SetReferenceResolution({1080.0f, 1920.0f});
        c.SetScreenSize(screen);
        return c;
    }
    tf::RectTransform& MakeRect(const std::string& name, tf::GameObject& parent, glm::vec2 position = {0, 0},
                                glm::vec2 size = {100, 100}) {
        tf::GameObject& o = scene.CreateObject(name, &parent.transform());
        tf::RectTransform& rt = o.AddComponent<tf::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }
    tf::Image& MakeImage(const std::string& name, tf::GameObject& parent, glm::vec2 position = {0, 0},
                         glm::vec2 size = {100, 100}) {
        return MakeRect(name, parent, position, size).gameObject().AddComponent<tf::Image>();
    }
    tf::Text& MakeText(const std::string& name, tf::GameObject& parent, const std::string& text = "",
                       glm::vec2 position = {0, 0}) {
        tf::Text& t = MakeRect(name, parent, position, {400, 100}).gameObject().AddComponent<tf::Text>();
        t.text = text;
        // A label drawn over a button would otherwise be able to take the pointer in its place.
        t.raycastTarget = false;
        return t;
    }
    tf::Button& MakeButton(const std::string& name, tf::GameObject& parent, glm::vec2 position,
                           glm::vec2 size = {200, 100}) {
        // The button shares its object with an image, which gives the pointer something to hit.
        return MakeImage(name, parent, position, size).gameObject().AddComponent<tf::Button>();
    }
    tf::GameObject& MakeObject(const std::string& name, tf::GameObject& parent) {
        // Uses the default 100 x 100 rect at the parent's centre, so sibling objects made this way
        // overlap until a test moves them.
        return MakeRect(name, parent).gameObject();
    }

    /// The round loop with its first start held back (disabled), in WAIT.
    GameManager& MakeGameManager() {
        GameManager& game = scene.CreateObject("GameManager").AddComponent<GameManager>();
        // Done before any frame runs, so the loop cannot begin by itself; tests drive the manager
        // by calling into it.
        game.SetEnabled(false);
        game.state = GameState::WAIT;
        // A borrowed pointer to the fixture's own member, not a copy.
        game.emojiData = &emoji;
        return game;
    }
    /// The main camera and the camera rig, the rig disabled so it never follows on its own.
    CameraFollow& MakeCameraRig() {
        tf::GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        // Kept in the fixture so that tests can read the view; it is null in tests that never
        // build the rig.
        camera = &cameraObject.AddComponent<tf::Camera>();
        // The resting value that tests compare against to tell whether a camera move took place.
        camera->fieldOfView = 50.0f;
        CameraFollow& rig = scene.CreateObject("CameraRig").AddComponent<CameraFollow>();
        rig.SetEnabled(false);
        rig.camTransform = &cameraObject.transform();
        return rig;
    }
    /// The game screen on `canvas`, wired as the scene builder wires it.
    GameScreen MakeGameScreen(tf::Canvas& canvas) {
        GameScreen s;
        // The scope lasts until the function returns, so the controller has all its fields set
        // before the scope closes.
        tf::Scene::BuildScope build(scene);
        tf::GameObject& root = MakeObject("GameScreen", canvas.gameObject());
        s.UiMenu = &MakeObject("UiMenu", root);
        s.UiGameplay = &MakeObject("UiGameplay", root);
        // While this parent is hidden its children are inactive in the hierarchy, whatever their
        // own flags say. levelText keeps its own flag on, so it appears together with the parent,
        // whereas the countdown and the two hints also need switching on themselves.
        s.UiGameplay->SetActive(false);
        s.coinHolder = &MakeObject("coinHolder", root);
        s.coinHolder->SetActive(false);
        s.coinPlayer = &MakeText("coinPlayer", *s.coinHolder, "0");
        s.countDownText = &MakeText("countDownText", *s.UiGameplay, "");
        s.countDownText->gameObject().SetActive(false);
        s.levelText = &MakeText("levelText", *s.UiGameplay, "LEVEL 01");
        s.WinPanel = &MakeObject("WinPanel", root);
        s.WinPanel->SetActive(false);
        s.LosePanel = &MakeObject("LosePanel", root);
        s.LosePanel->SetActive(false);
        // Left active, like the menu, ad panel, level selection and pause button: this is the
        // state before play starts.
        s.touchToPlay = &MakeObject("touchToPlay", root);
        s.adPanel = &MakeObject("adPanel", root);
        s.levelSelected = &MakeObject("levelSelected", root);
        tf::GameObject& field = MakeObject("inputField", *s.levelSelected);
        s.inputField = &field.AddComponent<tf::InputField>();
        s.MoveToTargetCellText = &MakeObject("MoveToTargetCellText", *s.UiGameplay);
        s.MoveToTargetCellText->SetActive(false);
        s.dragToMove = &MakeObject("dragToMove", *s.UiGameplay);
        s.dragToMove->SetActive(false);
        s.pauseButton = &MakeObject("pauseButton", root);

        // The controller lives outside the canvas tree, so hiding any screen element cannot
        // disable it.
        UiController& c = scene.CreateObject("UiController").AddComponent<UiController>();
        c.countDownText = s.countDownText;
        c.levelText = s.levelText;
        c.WinPanel = s.WinPanel;
        c.LosePanel = s.LosePanel;
        c.touchToPlay = s.touchToPlay;
        c.adPanel = s.adPanel;
        c.UiMenu = s.UiMenu;
        c.UiGameplay = s.UiGameplay;
        c.coinHolder = s.coinHolder;
        c.coinPlayer = s.coinPlayer;
        c.levelSelected = s.levelSelected;
        c.inputField = s.inputField;
        c.MoveToTargetCellText = s.MoveToTargetCellText;
        c.dragToMove = s.dragToMove;
        c.pauseButton = s.pauseButton;
        s.controller = &c;
        return s;
    }
    /// The message popup on `canvas`, hidden as the scene starts it; its card sits at the centre.
    Popup MakePopup(tf::Canvas& canvas) {
        Popup p;
        tf::Scene::BuildScope build(scene);
        tf::GameObject& root = MakeObject("MessagePopup", canvas.gameObject());
        tf::RectTransform& content = MakeRect("mainContent", root, {0, 0}, {800, 900});
        content.gameObject().AddComponent<tf::Image>();
        MessagePopup& popup = root.AddComponent<MessagePopup>();
        popup.mainContent = &content;
        popup.header = &MakeText("header", content.gameObject(), "", {0, 350});
        popup.mainText = &MakeText("mainText", content.gameObject(), "", {0, 200});
        popup.mainImage = &MakeImage("mainImage", content.gameObject(), {0, 0}, {150, 150});
        tf::Button& close = MakeButton("close", content.gameObject(), {-200, -350});
        // Capturing this reference by reference binds to the component itself, not to a local, so
        // the listener stays valid after the function returns for as long as the popup exists.
        close.onClick.AddPersistentListener([&popup] { popup.ClosePopup(); });
        // No listener is attached here; a test that needs a reaction to OK has to provide it.
        tf::Button& ok = MakeButton("ok", content.gameObject(), {200, -350});
        // Hidden only after the whole card is built and wired, so showing it later needs no more
        // setup.
        root.SetActive(false);
        p.popup = &popup;
        p.closeButton = &close.gameObject();
        p.okButton = &ok.gameObject();
        p.holder = &scene.CreateObject("MessageUI").AddComponent<MessageUI>();
        p.holder->message = &popup;
        return p;
    }

    /// Screen point of an element's pivot.
    static glm::vec2 ScreenPointOf(const tf::GameObject& element) {
        // The element must have a RectTransform, since the result is used without a null check. On
        // a default canvas the popup's close button, at (-200, -350) from the centre, gives (340,
        // 610).
        const glm::vec3 p = element.GetComponent<tf::RectTransform>()->position();
        return {p.x, p.y};
    }
    /// Presses and releases over an element, delivered with the next frame.
    void TapOn(const tf::GameObject& element) {
        // The press goes to whatever is topmost at this point, so an element covered by another
        // does not get the tap. Press and release arrive in the same frame.
        const glm::vec2 at = ScreenPointOf(element);
        ui().PointerDown(at);
        ui().PointerUp(at);
        Step();
    }
    // Every frame lasts 1/60 s, which keeps timings exact. StepSeconds rounds a part frame up by
    // adding 0.999 before truncating: 0.85 s is 51 frames and stays 51, while 0.01 s is 0.6 of a
    // frame and becomes 1.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(1.0f / 60.0f);
    }
    /// Frames of 1/60 s covering at least `seconds`.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.999f)); }
    tf::UiInput& ui() { return scene.System<tf::UiInput>(); }

    // Declared before the other members, so it is destroyed last, after TearDown has already
    // closed the store.
    tf::Scene scene;
    tf::Camera* camera = nullptr;
    EmojiData emoji{tf::MakeTexture("emoji:🙂", {96, 96}), tf::MakeTexture("emoji:😢", {96, 96})};

  private:
    // Private, so derived fixtures reach the saves only through the preference store.
    std::filesystem::path folder_;
};

}  // namespace screenstest
