/*
 * Drives AudioSource components in a scene and compares the mixed samples with values worked out
 * by hand. Sound moves forward in two ways: Step runs scene frames, which let the scene's own
 * device consume audio, and Mix pulls frames straight from the mixer to look at them. Either way
 * the voices advance, so the order of these calls decides which part of a clip the next Mix
 * returns. The tests cover layering, stopping, resampling, gains, enabling, looping, pausing and
 * the limiter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace tf;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Clips keep 16-bit samples: what a source plays is right to within a step of what it was given.
constexpr float kClipStep = AudioClip::kStep;

// A flat level makes the expected output plain arithmetic: wherever the clip is sounding, each
// sample is this value times the gains.
std::shared_ptr<const AudioClip> Constant(float value, int frames, int rate = 48000) {
    return AudioClip::FromSamples("constant", std::vector<float>(static_cast<size_t>(frames), value), 1,
                                  rate);
}

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSource& MakeSource(const char* name) { return scene.CreateObject(name).AddComponent<AudioSource>(); }
    AudioMixer& mixer() { return scene.System<AudioSystem>().mixer(); }
    // The buffer starts at 99 so that a mix which adds to it or leaves part of it unwritten shows
    // up. Output is interleaved stereo: frame i sits at 2i and 2i + 1.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
        mixer().Mix(out.data(), frames);
        return out;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(kFrame);
    }
    // A new scene for each test gives it its own mixer, but the cases looped over inside one test
    // share it, with any voices and master volume left there.
    Scene scene;
};
}  // namespace

TEST_F(AudioSourceTest, OneShotSoundsForItsLengthOverPitchInFrames) {
    struct Case {
        int clipRate;
        float pitch;
        // The clip rate should not matter, only the pitch: 60 frames at pitch 1, 60 / 2 = 30 at
        // pitch 2, 60 / 0.5 = 120 at pitch 0.5.
        int frames;  // 1/60 s frames the one-second clip lasts
    };
    for (const Case& c : {Case{48000, 1.0f, 60}, Case{48000, 2.0f, 30}, Case{48000, 0.5f, 120},
                          Case{24000, 1.0f, 60}, Case{44100, 2.0f, 30}}) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
        AudioSource& source = MakeSource("sfx");
        source.SetPitch(c.pitch);
        source.PlayOneShot(AudioClip::Tone("tick", 440.0f, 1.0f, c.clipRate));
        EXPECT_TRUE(source.isPlaying());
        Step(c.frames - 1);
        EXPECT_TRUE(source.isPlaying()) << "ended early";
        // Two more frames go one past the nominal end, which leaves room for rounding in the
        // resampled position.
        Step(2);
        EXPECT_FALSE(source.isPlaying()) << "still sounding past its end";
        EXPECT_EQ(mixer().VoiceCount(), 0);
    }
}

TEST_F(AudioSourceTest, OneShotsLayerAsASumAndDoNotCutTheMainClip) {
    AudioSource& source = MakeSource("sfx");
    source.SetClip(Constant(0.1f, 48000));
    source.Play();
    auto a = AudioClip::Tone("coin", 440.0f, 0.01f, 48000, 0.3f);
    auto b = AudioClip::Tone("coin2", 660.0f, 0.005f, 48000, 0.3f);
    source.PlayOneShot(a);
    source.PlayOneShot(b);
    EXPECT_EQ(mixer().VoiceCount(), 3);

    // The first tone lasts 480 frames and the second 240, so the second adds to the sum only in
    // the first half.
    const std::vector<float> out = Mix(a->frames());
    for (int i = 0; i < a->frames(); ++i) {
        const float expected = 0.1f + a->Sample(i, 0) + (i < b->frames() ? b->Sample(i, 0) : 0.0f);
        ASSERT_NEAR(out[2 * i], expected, kClipStep) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], out[2 * i]) << "mono feeds both channels";
    }
    EXPECT_EQ(mixer().VoiceCount(), 1) << "both one-shots ended, the main clip goes on";
    EXPECT_TRUE(source.isPlaying());

    // Play again restarts only the main voice; a one-shot already sounding carries on.
    source.PlayOneShot(Constant(0.2f, 100));
    source.Play();
    // Two voices, not three: Play replaces the main voice instead of adding another. The next
    // sample is then 0.1 + 0.2 = 0.3.
    EXPECT_EQ(mixer().VoiceCount(), 2);
    EXPECT_NEAR(Mix(1)[0], 0.3f, kClipStep);
}

TEST_F(AudioSourceTest, StopSilencesEveryVoiceOfThatSourceOnly) {
    AudioSource& clock = MakeSource("clock");
    AudioSource& ui = MakeSource("ui");
    clock.SetClip(Constant(0.1f, 48000));
    clock.Play();
    clock.PlayOneShot(Constant(0.1f, 48000));
    clock.PlayOneShot(Constant(0.1f, 48000));
    ui.PlayOneShot(Constant(0.25f, 48000));
    // Moves the voices into the middle of their clips, so that Stop is tested on sound under way.
    Step(3);

    clock.Stop();
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_TRUE(ui.isPlaying());
    // Only the 0.25 of the other source may remain; a voice of the stopped source would add 0.1 or
    // more.
    const std::vector<float> out = Mix(64);
    for (float s : out)
        ASSERT_NEAR(s, 0.25f, kClipStep);
}

TEST_F(AudioSourceTest, PitchAndClipRateResampleLinearly) {
    struct Case {
        int clipRate;
        float pitch;
    };
    for (const Case& c : {Case{48000, 2.0f}, Case{24000, 1.0f}, Case{48000, 0.75f}, Case{44100, 1.3f}}) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
        AudioSource& source = MakeSource("sfx");
        source.SetPitch(c.pitch);
        auto clip = AudioClip::Tone("tone", 1000.0f, 0.02f, c.clipRate, 0.6f);
        source.PlayOneShot(clip);
        // The longest case is 960 samples at pitch 0.75, or 1280 frames, so the silence after the
        // end is compared too.
        const int frames = 2000;
        const std::vector<float> out = Mix(frames);

        const auto& s = clip->samples();
        // Reading past the end gives zero, so the last sample is blended towards silence instead
        // of being held or read out of bounds.
        auto at = [&](size_t k) { return k < s.size() ? s[k] : 0.0f; };
        // Clip samples passed for each output frame: a 24000 Hz clip at pitch 1 moves 0.5 a frame,
        // so every second output lies halfway between two samples.
        const double step = c.pitch * c.clipRate / 48000.0;
        for (int i = 0; i < frames; ++i) {
            // The position is multiplied out afresh for each frame, so the reference gathers no
            // rounding error over the 2000 frames.
            const double pos = i * step;
            const size_t k = static_cast<size_t>(pos);
            const double t = pos - static_cast<double>(k);
            const float expected =
                k >= s.size() ? 0.0f : static_cast<float>(at(k) * (1.0 - t) + at(k + 1) * t);
            ASSERT_NEAR(out[2 * i], expected, 1e-4f) << "frame " << i;
        }
        source.Stop();
    }
}

TEST_F(AudioSourceTest, VolumeOneShotScaleMasterAndMuteScaleTheOutput) {
    struct Case {
        float volume, scale, master;
        bool mute;
        float gain;
    };
    // The gain is the product of the three factors, as in 0.5 × 0.5 × 1 = 0.25, and mute makes it
    // zero. The last row shows a volume of 3 sounding the same as 1.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f, false, 1.0f}, Case{0.5f, 1.0f, 1.0f, false, 0.5f},
                          Case{0.5f, 0.5f, 1.0f, false, 0.25f}, Case{1.0f, 1.0f, 0.2f, false, 0.2f},
                          Case{1.0f, 1.0f, 1.0f, true, 0.0f}, Case{3.0f, 1.0f, 1.0f, false, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.scale << " " << c.master << " " << c.mute);
        AudioSource& source = MakeSource("sfx");
        source.SetVolume(c.volume);
        source.SetMute(c.mute);
        mixer().SetMasterVolume(c.master);
        source.PlayOneShot(Constant(0.5f, 100), c.scale);
        const std::vector<float> out = Mix(10);
        // Index 0 is the left sample of the first frame and 19 the right sample of the tenth, so
        // the gain is seen on both channels and at both ends.
        EXPECT_NEAR(out[0], 0.5f * c.gain, kClipStep);
        EXPECT_NEAR(out[19], 0.5f * c.gain, kClipStep);
        // Only 10 of the clip's 100 frames were mixed; without this the rest would sound in the
        // next case.
        source.Stop();
    }
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingSilencesIt) {
    AudioSource& source = MakeSource("sfx");
    source.SetClip(Constant(0.3f, 48000));

    source.Play();
    source.PlayOneShot(Constant(0.3f, 48000));
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    // Deactivating drops the voices altogether, unlike a pause, which keeps their place.
    EXPECT_EQ(mixer().VoiceCount(), 0);
    {
        LogCapture log;
        // A one-shot asked for while inactive is refused with a log line, not kept for later.
        source.PlayOneShot(Constant(0.3f, 48000));
        EXPECT_TRUE(log.ContainsPart("disabled or inactive"));
    }
    EXPECT_EQ(mixer().VoiceCount(), 0);

    source.gameObject().SetActive(true);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Mix(4), std::vector<float>(8, 0.0f));

    // Play-on-awake plays again on every enable, as a scene-configured music source would.
    source.SetPlayOnAwake(true);
    source.SetEnabled(true);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenABuiltSceneWakes) {
    AudioSource* music = nullptr;
    AudioSource* quiet = nullptr;
    {
        // What is built inside this scope wakes when it closes, by which time the clip, the loop
        // and the play-on-awake flag are all set.
        Scene::BuildScope build(scene);
        music = &MakeSource("bgSound");
        music->SetClip(Constant(0.1f, 480));
        music->SetLoop(true);
        music->SetPlayOnAwake(true);
        quiet = &MakeSource("sfxSound");
        quiet->SetClip(Constant(0.1f, 480));
    }
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    Step(60);
    EXPECT_TRUE(music->isPlaying()) << "a looping main clip runs past its 10 ms";
}

TEST_F(AudioSourceTest, LoopingWrapsTheMainClipButNotOneShots) {
    AudioSource& source = MakeSource("sfx");
    source.SetClip(AudioClip::FromSamples("ramp", {0.1f, 0.2f, 0.3f, 0.4f}));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(AudioClip::FromSamples("blip", {0.5f, 0.5f}));
    const std::vector<float> out = Mix(10);
    // The ramp repeats every four frames and the blip adds 0.5 to the first two only: 0.1 + 0.5 =
    // 0.6, 0.2 + 0.5 = 0.7, then the ramp alone.
    const float expected[10] = {0.6f, 0.7f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(out[2 * i], expected[i], kClipStep) << "frame " << i;
    EXPECT_EQ(mixer().VoiceCount(), 1);
    source.SetLoop(false);
    // Ten frames into a four-frame loop leaves the ramp at its third sample, so two more frames
    // reach the end.
    Mix(2);
    EXPECT_FALSE(source.isPlaying()) << "turning loop off lets the main clip finish";
}

TEST_F(AudioSourceTest, PausesHoldVoicesInPlace) {
    AudioSource& source = MakeSource("sfx");
    source.PlayOneShot(AudioClip::FromSamples("ramp", {0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_NEAR(Mix(1)[0], 0.1f, kClipStep);

    source.Pause();
    // A source paused on its own reports that it is not playing, which differs from the mixer-wide
    // pause further down.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Mix(3), std::vector<float>(6, 0.0f));
    source.UnPause();
    // The ramp has a different value in each frame, so 0.2 proves that the voice resumed at its
    // second frame and skipped nothing.
    EXPECT_NEAR(Mix(1)[0], 0.2f, kClipStep);

    // The global pause (window in the background) holds every source, and playing still counts.
    mixer().SetPaused(true);
    // Two seconds is far longer than the four-frame clip, so the voice would have ended had the
    // paused mixer moved it.
    Step(120);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Mix(2), std::vector<float>(4, 0.0f));
    mixer().SetPaused(false);
    EXPECT_NEAR(Mix(1)[0], 0.3f, kClipStep);
}

TEST_F(AudioSourceTest, OutputStaysUnderFullScaleAndKeepsItsStereoImage) {
    AudioSource& source = MakeSource("sfx");
    // Two channels make these four values two frames: 0.6 and -0.6, then 0.3 and -0.3.
    auto stereo = AudioClip::FromSamples("wide", {0.6f, -0.6f, 0.3f, -0.3f}, 2);
    for (int i = 0; i < 3; ++i)
        source.PlayOneShot(stereo);
    const std::vector<float> out = Mix(2);
    // Three copies started together sound at twice one (the cap on a clip's copies), 1.2 and
    // 0.6: the limiter turns both frames down by one gain, so both channels and both frames
    // keep their proportions instead of the louder one being cut to full scale.
    EXPECT_LT(out[0], 0.99f);
    // The lower bound catches a limiter that turns the sound down much further than it has to.
    EXPECT_GT(out[0], 0.5f);
    // Exact equality is fair because both channels of a frame are opposite values multiplied by
    // the same gain.
    EXPECT_EQ(out[1], -out[0]);
    EXPECT_EQ(out[3], -out[2]);
    EXPECT_NEAR(out[2] / out[0], 0.5f, 1e-3f);
}
