#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/characters/EnemyBase.h"
#include "game/content/ContentStore.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/services/MasterAdsController.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/services/Vibrator.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SkinButton.h"
#include "game/shop/SkinContent.h"
#include "game/shop/SkinTabButton.h"

namespace shoptest {

constexpr float kFrame = 1.0f / 60.0f;

/// Hears a skin event of the shop.
struct SkinListener {
    std::vector<std::string> heard;
    void Heard(const std::string& name) { heard.push_back(name); }
};

/// The whole Gameplay scene, headless, with a fresh save in a temporary folder and the service
/// facade on the simulated ad network (rewarded ads pay after 1.5 s of engine time). The shop is
/// reached the way a player reaches it: the menu's shop button, its tabs and its skin buttons.
class ShopTest : public testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("tilefall-shop-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        tf::PreferenceStore::Close();
        ASSERT_TRUE(tf::PreferenceStore::Open(folder).persistent());
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        Utils::ResetToDefaults();
        MasterAdsController::countGame = 0;
        GameManager::countingTurn = 0;
        EnemyBase::IsOnSound = true;
        Vibrator::ResetCounts();
        tf::Random::InitState(5);
        auto simulated = std::make_unique<SimulatedAdNetwork>();
        network = simulated.get();
        services = std::make_unique<MasterControl>(std::move(simulated), false);
        services->SetClock([this] { return seconds; });
        services->SetDataFolder(folder);
        services->Init();
        Utils::set_pLevel(3);
    }
    void TearDown() override {
        scene.reset();
        services.reset();
        ShopManager::onSelectedSkin.Clear();
        ShopManager::onBuySkin.Clear();
        GameMaster::OnResetLevel.Clear();
        GameMaster::OnNotifyEnemyNewStep.Clear();
        GameMaster::OnNotifyEnemyMove.Clear();
        EnemyBase::IsOnSound = true;
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    /// Builds the scene and steps its first frame (the round loop's first start).
    void Launch() {
        scene = std::make_unique<tf::Scene>("Gameplay");
        refs = BuildGameplayScene(*scene, GameplayOptions{});
        Frame();
    }
    void Frame() {
        scene->Frame(kFrame);
        seconds += kFrame;
        services->Tick(kFrame);
    }
    void RunFor(float s) {
        const int frames = static_cast<int>(s / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    static glm::vec2 ScreenCentre(const tf::GameObject& element) {
        const auto corners = element.GetComponent<tf::RectTransform>()->GetScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    /// A finger taps the element; the tap is delivered with the next frame, which is stepped.
    void Tap(const tf::GameObject& element) {
        const glm::vec2 at = ScreenCentre(element);
        auto& input = scene->System<tf::UiInput>();
        input.PointerMove(at);
        input.PointerDown(at);
        input.PointerUp(at);
        Frame();
    }
    /// Taps the menu's shop button and waits for the shop's first show (0.2 s).
    void OpenShop() {
        Tap(*scene->FindObject("ShopButton"));
        ASSERT_TRUE(Shop().gameObject().activeSelf());
        RunFor(0.3f);
    }

    ShopManager& Shop() { return *scene->FindAll<ShopManager>(true).front(); }
    SkinContent& Content(TabShop tab) { return *Shop().tabContents[static_cast<int>(tab)]; }
    SkinTabButton& Tab(TabShop tab) { return *Shop().tabButtons[static_cast<int>(tab)]; }
    /// The button of `name` in its tab's grid, or null.
    SkinButton* ButtonOf(const std::string& name) {
        for (SkinContent* content : Shop().tabContents)
            for (SkinButton* b : content->buttons())
                if (b->Name() == name) return b;
        return nullptr;
    }
    /// The names of a tab's skins in list order.
    std::vector<std::string> NamesOf(TabShop tab) {
        std::vector<std::string> names;
        for (const ShopItem& item : Content(tab).dataShop->listItems)
            names.push_back(item.itemName->nameSkin);
        return names;
    }
    static bool Shown(const tf::GameObject* o) { return o && o->activeInHierarchy(); }
    MessagePopup& Popup() { return *refs.messageUI->message; }
    bool PopupShows(const std::string& title, const std::string& text) {
        return Popup().gameObject().activeSelf() && Popup().header->text == title &&
               Popup().mainText->text == text;
    }
    void ClosePopup() {
        Popup().gameObject().SetActive(false);
        Popup().header->text.clear();
        Popup().mainText->text.clear();
    }

    std::filesystem::path folder;
    double seconds = 1000.0;
    SimulatedAdNetwork* network = nullptr;
    std::unique_ptr<MasterControl> services;
    std::unique_ptr<tf::Scene> scene;
    GameplayRefs refs;
};

}  // namespace shoptest
