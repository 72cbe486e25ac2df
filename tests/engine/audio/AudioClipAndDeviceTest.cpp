/*
 * Checks what an AudioClip makes of the samples it is given, and how a scene's AudioSystem gets
 * the device that plays its mixer. The device tests install a factory first and create the scene
 * after it, since the choice applies to new scenes; the factory is shared by the whole process and
 * must be cleared at the end. The last test mixes on a second thread while the main thread starts
 * and stops voices.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace tf;

TEST(AudioClip, ToneHasItsLengthAndAmplitude) {
    auto clip = AudioClip::Tone("tick", 1000.0f, 0.5f, 44100, 0.4f);
    EXPECT_EQ(clip->name(), "tick");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), 22050);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    float peak = 0.0f;
    for (float s : clip->samples())
        peak = std::max(peak, std::abs(s));
    // At 44.1 samples a cycle a sample need not land right on the crest, so the peak is only close
    // to the amplitude.
    EXPECT_NEAR(peak, 0.4f, 1e-3f);
}

// Clips are kept as 16-bit samples: each comes back within half a step (a quarter exactly), a sample
// past full scale as full scale and one that is no number as silence, so the mixer never meets either.
TEST(AudioClip, KeepsEverySampleToTheNearest16BitStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, out;
    };
    // The 16-bit range reaches one step further below zero than above it, so -1 is kept exactly
    // while +1 becomes one step less.
    const float top = 1.0f - AudioClip::kStep;
    const Case cases[] = {{0.0f, 0.0f}, {0.6f, 0.6f},   {-0.6f, -0.6f}, {0.25f, 0.25f}, {1e-6f, 0.0f},
                          {1.0f, top},  {-1.0f, -1.0f}, {1.5f, top},    {-3.0f, -1.0f}, {nan, 0.0f}};
    std::vector<float> in;
    for (const Case& c : cases)
        in.push_back(c.in);
    auto clip = AudioClip::FromSamples("steps", in, 1, 48000);
    ASSERT_EQ(clip->frames(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < clip->frames(); ++i) {
        EXPECT_NEAR(clip->Sample(i, 0), cases[i].out, 0.5f * AudioClip::kStep) << "sample " << i;
        EXPECT_LE(std::abs(clip->Sample(i, 0)), 1.0f) << "sample " << i;
    }
    EXPECT_EQ(clip->Sample(3, 0), 0.25f) << "a quarter is kept exactly";
    EXPECT_EQ(clip->samples()[1], clip->Sample(1, 0));
}

TEST(AudioClip, BadArgumentsGiveALogLineAndASafeClip) {
    struct Case {
        std::vector<float> samples;
        int channels, rate;
        int frames;
    };
    // Three channels and a rate of zero each give an empty clip. Three samples in two channels
    // make one whole frame, and the sample left over is dropped.
    for (const Case& c : {Case{{0.1f, 0.2f}, 3, 48000, 0}, Case{{0.1f, 0.2f}, 1, 0, 0},
                          Case{{0.1f, 0.2f, 0.3f}, 2, 48000, 1}}) {
        LogCapture log;
        auto clip = AudioClip::FromSamples("bad", c.samples, c.channels, c.rate);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frames(), c.frames);
        EXPECT_TRUE(log.ContainsPart("'bad'"));
    }

    Scene scene;
    AudioSource& source = scene.CreateObject("sfx").AddComponent<AudioSource>();
    source.PlayOneShot(AudioClip::FromSamples("empty", {}));
    EXPECT_FALSE(source.isPlaying()) << "an empty clip ends at once";
    // The capture starts after the empty clip has played, so its two lines are those of the null
    // one-shot and of Play without a clip.
    LogCapture log;
    source.PlayOneShot(nullptr);
    source.Play();
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_FALSE(source.isPlaying());
}

namespace {
class CountingDevice : public AudioDevice {
  public:
    explicit CountingDevice(AudioMixer& mixer) : AudioDevice(mixer) {}
    const char* name() const override { return "counting"; }
    void OnFrame(float seconds) override { frameSeconds.push_back(seconds); }
    std::vector<float> frameSeconds;
};
}  // namespace

TEST(AudioSystem, DeviceFactoryChoosesTheDeviceOfNewScenes) {
    {
        Scene scene;
        // A cast to a reference throws when the type is different, so another kind of device fails
        // the test here.
        auto& null = dynamic_cast<NullAudioDevice&>(scene.System<AudioSystem>().device());
        // A time scale of zero stops game time, yet the device still renders 0.5 s × 48000 = 24000
        // frames.
        scene.clock().SetTimeScale(0.0f);
        scene.Frame(0.5f);
        EXPECT_EQ(null.framesRendered(), 24000) << "the null device follows unscaled time";
    }

    AudioSystem::SetDeviceFactory([](AudioMixer& m) { return std::make_unique<CountingDevice>(m); });
    {
        Scene scene;
        AudioSystem& audio = scene.System<AudioSystem>();
        auto& device = dynamic_cast<CountingDevice&>(audio.device());
        EXPECT_EQ(&device.mixer(), &audio.mixer());
        scene.Frame(0.25f);
        EXPECT_EQ(device.frameSeconds, std::vector<float>{0.25f});
    }

    // A factory may return no device; the system then falls back to the null one and logs it, so
    // callers can still use device().
    AudioSystem::SetDeviceFactory([](AudioMixer&) { return std::unique_ptr<AudioDevice>(); });
    {
        // The capture is opened before the scene so that it also hears what is logged while the
        // audio system is being set up.
        LogCapture log;
        Scene scene;
        EXPECT_STREQ(scene.System<AudioSystem>().device().name(), "null");
        EXPECT_TRUE(log.ContainsPart("without sound"));
    }
    // Without this the empty factory would stay in force for scenes made by later tests in the
    // same process.
    AudioSystem::SetDeviceFactory(nullptr);
}

TEST(AudioMixer, MixesOnADeviceThreadWhileTheFrameStepPlaysAndStops) {
    Scene scene;
    AudioSource& source = scene.CreateObject("sfx").AddComponent<AudioSource>();
    AudioMixer& mixer = scene.System<AudioSystem>().mixer();
    std::atomic<bool> done = false;
    std::thread device([&] {
        std::vector<float> out(2 * 256);
        // A device callback comes every few milliseconds, not in a tight loop.
        while (!done) {
            // The test takes no lock around this call, so the mixer has to guard its voices
            // against the main thread itself.
            mixer.Mix(out.data(), 256);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 1000; ++i) {
        source.PlayOneShot(AudioClip::Tone("coin", 880.0f, 0.01f));
        source.SetPitch(1.0f + (i % 3) * 0.5f);
        if (i % 7 == 0) source.Stop();
    }
    done = true;
    // The thread holds references to the mixer and the flag, so it must end before either goes out
    // of scope.
    device.join();
    // The loop's last Stop falls at i = 994, so coins from the five turns after it may still be
    // sounding.
    source.Stop();
    EXPECT_EQ(mixer.VoiceCount(), 0);
}
