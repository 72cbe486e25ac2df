/*
 * Builds the level-end screens by hand on top of the shared game screen fixture, so that tests can
 * drive them without loading the real scene. MakeWinScreen wires the coin flight, reward text,
 * progress bar, wheel, next button and skin panel together inside the WinPanel object of an
 * existing GameScreen, and returns plain pointers to the parts. The fixture itself holds the skin
 * names, the analytics and the service facade, which have to stay alive while those parts use
 * them. WinScreenTest assembles the whole set in SetUp and steps one frame before a test body
 * starts.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenKit.h"
#include "engine/anim/Animator.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Joystick.h"
#include "game/screens/CoinAnimFloat.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/LosePanel.h"
#include "game/screens/ProgressPanel.h"
#include "game/screens/RandomSpinWheel.h"
#include "game/screens/SpinWheelSweep.h"
#include "game/screens/WinPanel.h"
#include "game/services/AdNetwork.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"

namespace screenstest {

/// The coin flight layer: coins, the win flight's points and the wheel reward's points.
struct CoinLayer {
    // Null until MakeCoinLayer fills them; these pointers own nothing.
    CoinAnimFloat* coins = nullptr;
    tf::RectTransform* begin = nullptr;
    tf::RectTransform* target = nullptr;
    tf::RectTransform* rwBegin = nullptr;
    tf::RectTransform* rwTarget = nullptr;
};

/// The win screen as the scene wires it, inside the game screen's WinPanel object.
struct WinScreen {
    WinPanel* panel = nullptr;
    RandomSpinWheel* wheel = nullptr;
    tf::Animator* wheelAnim = nullptr;
    tf::Button* spinButton = nullptr;
    tf::Text* coinCollect = nullptr;
    tf::Button* next = nullptr;
    GetNewSkinUI* newSkin = nullptr;
    tf::GameObject* view3D = nullptr;
    tf::Transform* parentCharacter = nullptr;
    Popup comingSoon;
    CoinLayer coins;
};

/// Scenes with the result screens: the game screen, the message popup, the joystick and the
/// screens around a level's end, with three earnable skins ("imposter", "phantom", "comet").
class ResultScreenKit : public GameScreenKit {
  protected:
    static constexpr const char* kSkins[] = {"imposter", "phantom", "comet"};

    void SetUp() override {
        GameScreenKit::SetUp();
        // Skins() reads names[0] to names[2], so the three names must be in place before a win
        // screen is built.
        for (const char* name : kSkins)
            names.push_back(SkinName{name});
    }
    void TearDown() override {
        // The services end before the base fixture is torn down, the reverse of the order in which
        // they were set up.
        services.reset();
        analytics.reset();
        GameScreenKit::TearDown();
    }

    /// The facade: in test mode rewarded ads pay at once; otherwise `network` answers on Tick.
    void MakeServices(bool testMode) {
        auto net = std::make_unique<SimulatedAdNetwork>();
        // The raw pointer has to be taken before the move, because `net` is empty once ownership
        // has gone to MasterControl.
        network = net.get();
        services = std::make_unique<MasterControl>(std::move(net), testMode);
    }
    void MakeAnalytics() { analytics = std::make_unique<AnalyticsManager>(); }

    /// The three skins with previews of their own pixel sizes and a model template each.
    std::vector<DataGetSkin> Skins() {
        std::vector<DataGetSkin> list;
        for (int i = 0; i < 3; ++i) {
            const std::string name = names[i].nameSkin;
            // The lambda holds its own copy of the name, since the template may run it long after
            // this iteration's string has gone.
            tf::Template model(
                [name](tf::Scene& s) -> tf::GameObject& { return s.CreateObject("Model_" + name); });
            // The preview size grows with i: 200x220 for "imposter", 210x230 for "phantom" and
            // 220x240 for "comet", so the size alone tells which preview is on show.
            list.push_back(
                DataGetSkin{&names[i],
                            model,
                            tf::MakeTexture("skin:" + name, {200.0f + 10.0f * i, 220.0f + 10.0f * i}),
                            {}});
        }
        return list;
    }

    Joystick& MakeJoystick(tf::Canvas& canvas) {
        tf::GameObject& o = MakeObject("Joystick", canvas.gameObject());
        // With raycasts off the joystick's image does not catch taps meant for the buttons.
        o.AddComponent<tf::Image>().raycastTarget = false;
        return o.AddComponent<Joystick>();
    }

    CoinLayer MakeCoinLayer(tf::Canvas& canvas, int coinCount = 5) {
        CoinLayer layer;
        tf::GameObject& root = MakeObject("CoinAnimFloat", canvas.gameObject());
        layer.coins = &root.AddComponent<CoinAnimFloat>();
        layer.begin = &MakeRect("beginCoins", root, {0, -300});
        layer.target = &MakeRect("targetCoins", root, {400, 800});
        layer.rwBegin = &MakeRect("rw_beginCoins", root, {0, 0});
        layer.rwTarget = &MakeRect("rw_targetCoins", root, {0, -300});
        for (int i = 0; i < coinCount; ++i) {
            tf::RectTransform& c = MakeRect("Coin", root, {0, 0}, {60, 60});
            // The coins start switched off, so a test can read an active coin as one that is in
            // flight.
            c.gameObject().SetActive(false);
            layer.coins->listCoins.push_back(&c);
        }
        layer.coins->beginCoins = layer.begin;
        layer.coins->targetCoins = layer.target;
        layer.coins->rw_beginCoins = layer.rwBegin;
        layer.coins->rw_targetCoins = layer.rwTarget;
        return layer;
    }

    /// The win screen inside `screen`'s WinPanel object; with `sweep` the wheel animates itself.
    WinScreen MakeWinScreen(tf::Canvas& canvas, const GameScreen& screen, bool sweep = false) {
        WinScreen w;
        tf::Scene::BuildScope build(scene);
        // The object is dereferenced at once, so `screen` must already have been filled by
        // MakeGameScreen.
        tf::GameObject& root = *screen.WinPanel;
        w.coins = MakeCoinLayer(canvas);
        WinPanel& panel = root.AddComponent<WinPanel>();
        panel.textWinCongrats = &MakeText("textWinCongrats", root, "", {0, 700});
        tf::RectTransform& holder = MakeRect("coinHolder", root, {0, -300}, {400, 120});
        tf::Text& reward = MakeText("coin", holder.gameObject(), "+0");
        // The reward text lives in the win panel and not in the coin layer, so MakeCoinLayer
        // leaves this field unset and it is filled here.
        w.coins.coins->coin = &reward;
        panel.coinHolder = &holder;
        panel.coinAnimFloat = w.coins.coins;
        tf::GameObject& progress = MakeObject("progressObject", root);
        panel.filledBackImage = &MakeImage("filledBackImage", progress, {0, -600});
        panel.filledMainImage = &MakeImage("filledMainImage", progress, {0, -600});
        panel.filledMainImage->type = tf::Image::Type::Filled;
        panel.progressText = &MakeText("progressText", progress, "00%", {0, -700});
        panel.progressObject = &progress;

        tf::GameObject& wheelObject = MakeObject("SpinWheel", root);
        w.wheelAnim = &wheelObject.AddComponent<tf::Animator>();
        w.wheelAnim->SetCycleLength(2.0f);
        w.wheel = &wheelObject.AddComponent<RandomSpinWheel>();
        w.wheel->anim = w.wheelAnim;
        w.wheel->arrowSpin = &MakeRect("arrowSpin", wheelObject, {0, 0}, {40, 300});
        w.wheel->coinCollect = &MakeText("coinCollect", wheelObject, "+180");
        w.coinCollect = w.wheel->coinCollect;
        w.spinButton = &MakeButton("spinButton", wheelObject, {0, -150});
        // The listener copies the wheel pointer out of `w`. Capturing `w` by reference would tie a
        // later tap to a local of this function.
        w.spinButton->onClick.AddPersistentListener([wheel = w.wheel] { wheel->ClickGetCoinAds(); });
        w.wheel->spinButton = w.spinButton;
        w.wheel->coinAnimFloat = w.coins.coins;
        if (sweep) {
            // The sweep gets the same wheel, animator and arrow that were wired above, so this
            // step has to come after them.
            SpinWheelSweep& s = wheelObject.AddComponent<SpinWheelSweep>();
            s.wheel = w.wheel;
            s.anim = w.wheelAnim;
            s.pointer = w.wheel->arrowSpin;
        }
        panel.SpinWheel = w.wheel;

        w.next = &MakeButton("nextBtn", root, {0, -850});
        // `panel` is a reference to the component, so the capture stays good after this function
        // returns, for as long as the component lives.
        w.next->onClick.AddPersistentListener([&panel] { panel.NextLevel(); });
        panel.nextBtn = &w.next->gameObject();

        tf::GameObject& skinPanel = MakeObject("GetNewSkinUI", root);
        w.newSkin = &skinPanel.AddComponent<GetNewSkinUI>();
        w.newSkin->threeDModelObjects = Skins();
        w.view3D = &scene.CreateObject("View3D");
        w.parentCharacter = &scene.CreateObject("ParentCharacter", &w.view3D->transform()).transform();
        w.newSkin->view3D = w.view3D;
        w.newSkin->parentCharacter = w.parentCharacter;
        // Both are switched off once wired, so the skin offer starts closed. The character's
        // parent is a child of view3D and is hidden along with it.
        w.view3D->SetActive(false);
        skinPanel.SetActive(false);
        panel.getNewSkinUI = w.newSkin;
        // This second call gives the win panel a list of its own, yet entry i in both lists points
        // at the same names[i], so the two agree on the skins and their order.
        panel.skinNames = Skins();

        w.comingSoon = MakeOwnPopup(canvas);
        panel.comingSoon = w.comingSoon.popup;
        w.panel = &panel;
        return w;
    }

    /// A message popup of its own (not the shared one): an OK button bound to its close action.
    Popup MakeOwnPopup(tf::Canvas& canvas) {
        Popup p;
        tf::GameObject& root = MakeObject("ComingSoon", canvas.gameObject());
        tf::RectTransform& content = MakeRect("mainContent", root, {0, 0}, {800, 900});
        MessagePopup& popup = root.AddComponent<MessagePopup>();
        popup.mainContent = &content;
        popup.header = &MakeText("header", content.gameObject(), "", {0, 350});
        popup.mainText = &MakeText("mainText", content.gameObject(), "", {0, 200});
        popup.mainImage = &MakeImage("mainImage", content.gameObject(), {0, 0}, {150, 150});
        tf::Button& ok = MakeButton("ok", content.gameObject(), {0, -350});
        ok.onClick.AddPersistentListener([&popup] { popup.ClosePopup(); });
        // Switched off last, when the texts and the OK listener are in place, so the popup starts
        // closed but ready to show.
        root.SetActive(false);
        p.popup = &popup;
        p.okButton = &ok.gameObject();
        return p;
    }

    /// Runs the win screen's bar to its end (0.2 s wait, 1 s fill, 0.2 s preview pop) and a bit.
    void RunBar() { StepSeconds(1.6f); }
    tf::TweenManager& tweens() { return scene.System<tf::TweenManager>(); }
    // Reads the shared preference store directly, so a test sees what was really saved under the
    // key.
    static std::string Stored(const char* key) { return tf::PreferenceStore::Shared().GetString(key); }

    // The skin lists keep pointers to these entries. A deque's push_back leaves existing elements
    // where they are, while a vector could move them and break those pointers.
    std::deque<SkinName> names;
    // Null until MakeServices runs. It does not own the network, so it is only good while
    // `services` lives.
    SimulatedAdNetwork* network = nullptr;
    std::unique_ptr<MasterControl> services;
    std::unique_ptr<AnalyticsManager> analytics;
};

/// The whole set: game screen, shared popup, joystick and win screen, woken with one frame.
class WinScreenTest : public ResultScreenKit {
  protected:
    void SetUp() override {
        ResultScreenKit::SetUp();
        canvas = &MakeCanvas();
        game = &MakeGameManager();
        MakeCameraRig();
        // The game screen has to exist before MakeWinScreen, which adds its parts to this screen's
        // WinPanel object.
        s = MakeGameScreen(*canvas);
        popup = MakePopup(*canvas);
        joystick = &MakeJoystick(*canvas);
        // UseSweep is virtual and is asked here rather than in a constructor, so a derived
        // fixture's answer takes effect.
        w = MakeWinScreen(*canvas, s, UseSweep());
        // Subscribed ahead of the first frame, so a reset raised during that frame would be
        // counted too.
        GameMaster::OnResetLevel.Subscribe(&resets, &EventCounter::Heard);
        Step();
    }
    // Override to return true for tests that want the wheel to move by itself.
    virtual bool UseSweep() const { return false; }
    /// The round loop's way in: opens the win screen and lets one frame pass.
    void OpenWin() {
        s.controller->OpenWin();
        Step();
    }
    // Switches the object off directly, without going through the controller as OpenWin does.
    void CloseWin() { s.WinPanel->SetActive(false); }

    tf::Canvas* canvas = nullptr;
    GameManager* game = nullptr;
    GameScreen s;
    Popup popup;
    Joystick* joystick = nullptr;
    WinScreen w;
    EventCounter resets;
};

}  // namespace screenstest
