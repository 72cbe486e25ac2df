// The player's settings: the menu's gear opens them, each toggle is saved the moment it changes and
// takes effect at once (the music stops and starts, the effects go silent, a vibration stops), and
// saved settings are how the next run starts.
#include "PanelKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/feedback/SoundManager.h"

using namespace scenario;

namespace {
class SettingsScenario : public PanelScenario {
  protected:
    SettingsToggle* Toggle(SettingsToggle::Setting setting) const {
        return Panels().settingsToggles[static_cast<int>(setting)];
    }
    static int Saved(const char* key) { return tf::PreferenceStore::Shared().GetInt(key); }
    bool MusicPlaying() const { return refs.sound->bgSound->isPlaying(); }
    /// The toggle shows `on`: its switch's knob on that side, the track's and the icon's look.
    static void ExpectShows(const SettingsToggle& toggle, bool on) {
        EXPECT_EQ(toggle.knob->anchoredPosition().x > 0.0f, on);
        EXPECT_EQ(toggle.track->color, on ? toggle.trackOn : toggle.trackOff);
        EXPECT_EQ(toggle.icon->sprite, on ? toggle.iconOn : toggle.iconOff);
    }
};

using Setting = SettingsToggle::Setting;
}  // namespace

TEST_F(SettingsScenario, TheGearOpensTheTogglesWhichAreSavedAndAppliedTheMomentTheyChange) {
    Launch(2, 7);
    RunFor(0.5f);
    ASSERT_TRUE(MusicPlaying()) << "the music plays from the start";
    ASSERT_FALSE(Panels().settings->isOpen());
    Tap(Panels().gear);
    ASSERT_TRUE(Panels().settings->isOpen());
    EXPECT_EQ(buzzes, std::vector<std::int64_t>{40}) << "the gear's press buzzes";
    for (const Setting s : {Setting::Sound, Setting::Music, Setting::Vibration})
        ExpectShows(*Toggle(s), true);

    // Music off: saved, and the music stops at once.
    Tap(Toggle(Setting::Music));
    EXPECT_FALSE(Utils::Music());
    EXPECT_EQ(Saved("MUSIC"), 0);
    EXPECT_FALSE(MusicPlaying());
    ExpectShows(*Toggle(Setting::Music), false);

    // Sound off: saved, and nothing is heard any more, the rivals' steps included.
    Tap(Toggle(Setting::Sound));
    EXPECT_FALSE(Utils::Sound());
    EXPECT_EQ(Saved("VFX"), 0);
    RunFor(0.1f);
    EXPECT_EQ(Loudest(1.0f), 0.0f);
    for (int i = 0; i < 30; ++i) {
        Frame();
        ASSERT_EQ(Loudest(1.0f / 60.0f), 0.0f) << "frame " << i;
    }

    // Vibration off: saved, a running vibration stopped, and no press buzzes any more.
    buzzes.clear();
    Tap(Toggle(Setting::Vibration));
    EXPECT_FALSE(Utils::Vibrator());
    EXPECT_EQ(Saved("VIBRATOR"), 0);
    ASSERT_FALSE(buzzes.empty());
    EXPECT_EQ(buzzes.back(), 0) << "the vibration is stopped";
    buzzes.clear();
    Tap(Toggle(Setting::Sound));
    EXPECT_TRUE(buzzes.empty()) << "no buzz with vibration off";
    EXPECT_TRUE(Utils::Sound());
    EXPECT_EQ(Saved("VFX"), 1);

    // Music on again: it starts again.
    Tap(Toggle(Setting::Music));
    EXPECT_TRUE(MusicPlaying());
    EXPECT_EQ(Saved("MUSIC"), 1);
    EXPECT_GT(Loudest(0.5f), 0.0f);
    Tap(Toggle(Setting::Vibration));
    EXPECT_EQ(Saved("VIBRATOR"), 1);
    EXPECT_EQ(buzzes, std::vector<std::int64_t>{40}) << "back on, the press buzzes";

    Tap(Panels().close);
    EXPECT_FALSE(Panels().settings->isOpen());
    EXPECT_TRUE(OnMenu());
}

TEST_F(SettingsScenario, SavedSettingsAreHowTheGameStarts) {
    Build(2, 7, [] {
        tf::PreferenceStore& store = tf::PreferenceStore::Shared();
        store.SetInt("NAME-GAME", 2);  // not a first run, which would turn everything on
        store.SetInt("VFX", 0);
        store.SetInt("MUSIC", 0);
        store.SetInt("VIBRATOR", 0);
    });
    EXPECT_FALSE(Utils::Sound());
    EXPECT_FALSE(Utils::Music());
    EXPECT_FALSE(Utils::Vibrator());
    Frame();
    RunFor(1.0f);
    EXPECT_FALSE(MusicPlaying()) << "the music never starts";
    EXPECT_EQ(Loudest(1.0f), 0.0f);

    Tap(Panels().gear);
    for (const Setting s : {Setting::Sound, Setting::Music, Setting::Vibration})
        ExpectShows(*Toggle(s), false);
    Tap(Panels().close);

    // Play: the tap, the countdown's ticks and the rivals' steps stay silent, nothing buzzes.
    TapToPlay();
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::COUNTDOWN; }, 7.0f));
    for (int i = 0; i < 180; ++i) {
        Frame();
        ASSERT_EQ(Loudest(1.0f / 60.0f), 0.0f) << "frame " << i << " of the countdown";
    }
    EXPECT_TRUE(buzzes.empty());
    EXPECT_EQ(Saved("VFX"), 0);
    EXPECT_EQ(Saved("MUSIC"), 0);
    EXPECT_EQ(Saved("VIBRATOR"), 0);
}
