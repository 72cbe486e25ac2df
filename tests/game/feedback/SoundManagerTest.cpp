/*
 * Checks which audio source the sound manager uses for each clip, and how the settings, a paused
 * mixer and the stop calls affect what is heard. The fixture wires up five sources and ten
 * generated tones by hand; the tests call the manager, then read the playing state of the sources
 * and the mixer's voice count, stepping the scene where a clip has to run on or end. The settings
 * are static and outlive a scene, so they are reset around each test. The music test builds its
 * own scene, because it also covers what happens on waking.
 */
#include "game/feedback/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "game/persistence/Utils.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SoundManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Closed before the reset, so that a store left open by an earlier test is not the one
        // these settings go to.
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        tf::GameObject& root = scene.CreateObject("sound");
        sound = &root.AddComponent<SoundManager>();
        auto source = [&](const char* name) {
            return &scene.CreateObject(name, &root.transform()).AddComponent<tf::AudioSource>();
        };
        sound->sfxSound = source("sfx");
        sound->sfxWalking = source("walking");
        sound->bgSound = source("music");
        sound->clockSound = source("clock");
        sound->uiSound = source("ui");
        // Several tests count on these lengths: the footstep's 0.25 s, the coin's 0.4 s and the
        // win jingle's 2 s decide which voices are left after a given number of frames.
        sound->walking = tf::AudioClip::Tone("walking", 300.0f, 0.25f);
        sound->impact = tf::AudioClip::Tone("impact", 90.0f, 0.3f);
        sound->win = tf::AudioClip::Tone("win", 660.0f, 2.0f);
        sound->lose = tf::AudioClip::Tone("lose", 220.0f, 1.5f);
        sound->tick = tf::AudioClip::Tone("tick", 1000.0f, 0.5f);
        sound->coin = tf::AudioClip::Tone("coin", 1320.0f, 0.4f);
        sound->button = tf::AudioClip::Tone("button", 800.0f, 0.1f);
        sound->rewardSkin = tf::AudioClip::Tone("rewardSkin", 880.0f, 1.5f);
        sound->endClock = tf::AudioClip::Tone("endClock", 500.0f, 0.8f);
        sound->progressRunning = tf::AudioClip::Tone("progressRunning", 440.0f, 1.0f);
    }
    void TearDown() override {
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kFrame);
    }
    std::vector<tf::AudioSource*> Sources() const {
        return {sound->sfxSound, sound->sfxWalking, sound->bgSound, sound->clockSound, sound->uiSound};
    }
    std::vector<SoundManager::Clip> AllClips() const {
        return {sound->walking, sound->impact, sound->win,        sound->lose,     sound->tick,
                sound->coin,    sound->button, sound->rewardSkin, sound->endClock, sound->progressRunning};
    }
    // Counts voices over the whole scene, so it also shows clips layered on one source, which
    // isPlaying cannot tell apart.
    int Voices() { return scene.System<tf::AudioSystem>().mixer().VoiceCount(); }

    tf::Scene scene;
    SoundManager* sound = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, EachClipPlaysOnceOnItsRoutedSource) {
    struct Route {
        SoundManager::Clip clip;
        tf::AudioSource* source;
    };
    const std::vector<Route> routes = {
        {sound->tick, sound->clockSound},
        {sound->endClock, sound->clockSound},
        {sound->win, sound->uiSound},
        {sound->lose, sound->uiSound},
        {sound->rewardSkin, sound->uiSound},
        {sound->impact, sound->sfxSound},
        {sound->coin, sound->sfxSound},
        {sound->button, sound->sfxSound},
        {sound->progressRunning, sound->sfxSound},
        {sound->walking, sound->sfxSound},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.clip->name());
        // Silences what the previous route left behind; the two-second win jingle, for one, would
        // otherwise still count as a voice.
        for (tf::AudioSource* s : Sources())
            s->Stop();
        sound->PlaySFX(route.clip);
        EXPECT_EQ(Voices(), 1) << "played once";
        // Compares each source with the expected one, so the test fails both when the right source
        // is silent and when another one sounds.
        for (tf::AudioSource* s : Sources())
            EXPECT_EQ(s->isPlaying(), s == route.source) << s->gameObject().name();
    }
}

TEST_F(SoundManagerTest, WithSoundEffectsOffNothingPlaysAndTheFootstepsStaySilent) {
    tf::LogCapture quiet;  // the setting goes to a store in memory, which says so once
    Utils::set_Sound(false);
    for (const SoundManager::Clip& clip : AllClips())
        sound->PlaySFX(clip);
    sound->Walking();
    // One frame passes before the count, so a sound started late by an update would show up too.
    Step(1);
    EXPECT_EQ(Voices(), 0);

    Utils::set_Sound(true);
    sound->PlaySFX(sound->coin);
    sound->Walking();
    EXPECT_EQ(Voices(), 2) << "back on, both sound";
}

TEST_F(SoundManagerTest, StoppingTheClockCutsItsTickButNotTheWinJingleStartedWithIt) {
    sound->PlaySFX(sound->win);
    Step(3);
    sound->PlaySFX(sound->tick);
    sound->PlaySFX(sound->endClock);
    EXPECT_TRUE(sound->uiSound->isPlaying()) << "a tick during the jingle does not cut it";
    Step(3);
    // The clock clips are only three frames old, 0.05 s, against lengths of 0.5 and 0.8 s. Silence
    // after this call therefore comes from the stop and not from their natural end, and it must
    // cover both clips.
    sound->EndSound(sound->clockSound);
    EXPECT_FALSE(sound->clockSound->isPlaying());
    EXPECT_TRUE(sound->uiSound->isPlaying());
    // The jingle is now 66 frames old, 1.1 s of its 2 s, and both clock clips would have ended by
    // themselves.
    Step(60);
    EXPECT_TRUE(sound->uiSound->isPlaying()) << "the two-second jingle plays on";

    sound->EndSound(sound->uiSound);
    EXPECT_FALSE(sound->uiSound->isPlaying());
    EXPECT_EQ(Voices(), 0);
}

TEST_F(SoundManagerTest, TwoCoinsInQuickSuccessionOverlap) {
    sound->PlaySFX(sound->coin);
    // Puts the coins 0.1 s apart, so that at the last check the second is only about 0.33 s old.
    Step(6);
    sound->PlaySFX(sound->coin);
    EXPECT_EQ(Voices(), 2) << "the second coin layers over the first";
    Step(20);  // 0.43 s: the first coin (0.4 s) has ended, the second not
    EXPECT_EQ(Voices(), 1);
    // The source has to report playing for its newest clip, although an older one on it has ended.
    EXPECT_TRUE(sound->sfxSound->isPlaying());
}

TEST_F(SoundManagerTest, FootstepsRestartOnlyAfterTheClipHasEnded) {
    // Called every physics step while the player runs, as the character does.
    int starts = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Read before the call, so only a change from silent to playing counts as a start.
        const bool wasPlaying = sound->sfxWalking->isPlaying();
        sound->Walking();
        if (!wasPlaying && sound->sfxWalking->isPlaying()) ++starts;
        ASSERT_LE(Voices(), 1) << "a footstep never layers over the last one (frame " << frame << ")";
        scene.Frame(kFrame);
    }
    // 0.25 s is 15 frames, giving starts at frames 0, 15, 30 and 45. If rounding costs a frame
    // each time, they fall at 0, 16, 32 and 48, which is still four.
    EXPECT_EQ(starts, 4) << "a 0.25 s footstep fits four times into a second";
}

TEST_F(SoundManagerTest, ChangePitchSetsTheFiveSources) {
    sound->ChangePitch(1.5f);
    for (tf::AudioSource* s : Sources())
        EXPECT_FLOAT_EQ(s->pitch(), 1.5f) << s->gameObject().name();
}

TEST_F(SoundManagerTest, NothingStartsWhileTheScenesSoundIsPaused) {
    tf::AudioMixer& mixer = scene.System<tf::AudioSystem>().mixer();
    mixer.SetPaused(true);
    for (const SoundManager::Clip& clip : AllClips())
        sound->PlaySFX(clip);
    sound->Walking();
    EXPECT_EQ(Voices(), 0) << "a click on the pause panel would sound when the game goes on";
    mixer.SetPaused(false);
    sound->PlaySFX(sound->button);
    // One voice means the eleven sounds requested during the pause were dropped, not held back
    // until now.
    EXPECT_EQ(Voices(), 1);
}

TEST_F(SoundManagerTest, StopEffectsCutsEveryEffectButTheMusic) {
    sound->bgSound->SetClip(tf::AudioClip::Tone("music", 440.0f, 5.0f));
    sound->bgSound->Play();
    sound->PlaySFX(sound->coin);
    sound->PlaySFX(sound->tick);
    sound->PlaySFX(sound->win);
    sound->Walking();
    // One voice on each of the five sources, so the single voice left after the stop can only be
    // the music.
    ASSERT_EQ(Voices(), 5);
    sound->StopEffects();
    EXPECT_EQ(Voices(), 1);
    EXPECT_TRUE(sound->bgSound->isPlaying());
}

TEST(SoundManagerMusic, TheMusicPlaysFromTheStartOnlyWhileItsSettingIsOnAndFollowsIt) {
    tf::PreferenceStore::Close();
    tf::LogCapture quiet;  // the setting goes to a store in memory, which says so once
    for (const bool music : {true, false}) {
        Utils::ResetToDefaults();
        // Set before the scene is built, since the music decides on waking whether it sounds.
        Utils::set_Music(music);
        tf::Scene scene;
        // Declared outside the build scope because the manager is used after the scope has closed
        // and the objects have woken.
        SoundManager* sound = nullptr;
        {
            // Built as the game's scene is: everything wakes together, the music on its own.
            tf::Scene::BuildScope build(scene);
            tf::GameObject& root = scene.CreateObject("sound");
            sound = &root.AddComponent<SoundManager>();
            sound->bgSound = &scene.CreateObject("music", &root.transform()).AddComponent<tf::AudioSource>();
            sound->bgSound->SetClip(tf::AudioClip::Tone("music", 440.0f, 2.0f));
            sound->bgSound->SetLoop(true);
            // The source would start by itself on waking, so in the round with music off the
            // manager has to keep it silent.
            sound->bgSound->SetPlayOnAwake(true);
        }
        scene.Frame(kFrame);
        EXPECT_EQ(sound->bgSound->isPlaying(), music) << "music setting " << music;

        // Switches away from the starting value and back, so over the two rounds both directions
        // are tried from either start.
        Utils::set_Music(!music);
        sound->ApplyMusic();
        EXPECT_EQ(sound->bgSound->isPlaying(), !music) << "turned " << (music ? "off" : "on");
        Utils::set_Music(music);
        sound->ApplyMusic();
        EXPECT_EQ(sound->bgSound->isPlaying(), music) << "and back";
    }
    Utils::ResetToDefaults();
}
