#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/content/SettingsScreens.h"
#include "game/screens/PausePanel.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/SettingsToggle.h"
#include "game/screens/UiController.h"
#include "game/services/Vibrator.h"

namespace scenario {

/// The whole game with its settings and pause panels in reach, the vibrations that reach the
/// device recorded, and the scene's sound listened to.
class PanelScenario : public ScenarioTest {
  protected:
    void SetUp() override {
        Vibrator::SetDevice([this](std::int64_t milliseconds) { buzzes.push_back(milliseconds); });
    }
    void TearDown() override {
        Vibrator::SetDevice(nullptr);
        ScenarioTest::TearDown();
    }

    const SettingsScreensRefs& Panels() const { return refs.settingsScreens; }
    /// A finger taps the middle of `button`, and a frame runs.
    void Tap(const tf::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject().activeInHierarchy())
            << button->gameObject().name() << " is not shown";
        Click(ScreenCentre(button->gameObject()));
        Frame();
    }
    void Tap(const SettingsToggle* toggle) { Tap(toggle ? toggle->GetComponent<tf::Button>() : nullptr); }

    tf::AudioMixer& Mixer() { return scene->System<tf::AudioSystem>().mixer(); }
    /// Renders the next `seconds` of the scene's sound and returns its loudest sample (0 is silence).
    float Loudest(float seconds) {
        const int frames = static_cast<int>(seconds * static_cast<float>(Mixer().sampleRate()));
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        Mixer().Mix(out.data(), frames);
        float loudest = 0.0f;
        for (const float v : out)
            loudest = std::max(loudest, std::abs(v));
        return loudest;
    }

    /// Every saved key with its value as an integer and as text.
    static std::map<std::string, std::pair<int, std::string>> Saved() {
        std::map<std::string, std::pair<int, std::string>> saved;
        const tf::PreferenceStore& store = tf::PreferenceStore::Shared();
        for (const std::string& key : store.Keys())
            saved[key] = {store.GetInt(key), store.GetString(key)};
        return saved;
    }

    bool Shown(const tf::GameObject* o) const { return o && o->activeInHierarchy(); }
    bool InPlay() const { return Shown(refs.ui->UiGameplay); }
    bool OnMenu() const { return Shown(refs.ui->UiMenu); }

    /// The finger taps the joystick to play and lifts; the round loop starts.
    void TapToPlay() {
        Press();
        Frame();
        Release();
        Frame();
    }

    /// Milliseconds that reached the vibration device, in order (0 stops a vibration).
    std::vector<std::int64_t> buzzes;
};

}  // namespace scenario
