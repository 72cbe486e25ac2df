/*
 * Checks the SDL sound device against SDL's dummy and disk drivers, picked through environment
 * variables set before a device is built. The disk driver's output is read back as stereo floats
 * and compared with what separate mixers render when called directly. The pause switch is global,
 * so the recording tests pause first, queue their clips, resume, and then wait for the file to
 * grow. That switch, the device factory and the environment outlive a test, so the fixture resets
 * them.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "TestFolder.h"

#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace tf;
namespace fs = std::filesystem;

namespace {
// Every test picks its driver through the environment, as a player's machine would.
class SdlAudioDeviceTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SetSdlAudioPaused(false);
        AudioSystem::SetDeviceFactory({});
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static void UseDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }
    // The disk driver writes the raw opened stream; a 1 ms pause between buffers runs it faster
    // than real time.
    fs::path UseDisk() {
        // The variables must be set before a device is built, since they decide which driver opens
        // and where it writes. The path lies in this test's own folder.
        const fs::path file = dir / "out.raw";
        UseDriver("disk");
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        return file;
    }
    // Waits until the recording holds `frames` stereo float frames (or gives up after a while).
    static void WaitForFrames(const fs::path& file, size_t frames) {
        // Running out of time is not a failure here: callers check the length of what they read
        // afterwards. For 6000 frames the file must reach 6000 * 2 * 4 = 48000 bytes.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code error;
        while (std::chrono::steady_clock::now() < giveUp) {
            // The error_code overload does not throw while the file has yet to be created; such a
            // round just sleeps and tries again.
            const auto size = fs::file_size(file, error);
            if (!error && size >= frames * 2 * sizeof(float)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::vector<float> ReadFloats(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The division drops a trailing partial float: 10 bytes give 2 values, and the last 2
        // bytes are ignored.
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }
    // A sawtooth that repeats every 100 samples, from 0.1 up to 0.5 * 0.99 + 0.1 = 0.595. The 0.1
    // offset keeps every sample above zero, so the first non-zero value in a recording marks the
    // start of the clip and the non-zero values can be counted.
    static std::shared_ptr<const AudioClip> Ramp(int frames) {
        std::vector<float> samples(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            samples[i] = 0.5f * static_cast<float>(i % 100) / 100.0f + 0.1f;
        return AudioClip::FromSamples("ramp", samples);
    }

    // Must stay declared before dir, whose initialiser calls folder.path(): members are
    // initialised in the order of their declaration.
    TestFolder folder{"audio"};
    const fs::path dir = folder.path();
};
}  // namespace

TEST_F(SdlAudioDeviceTest, OpensTheDummyDriverAtFortyEightKilohertzAndRuns) {
    UseDriver("dummy");
    // The mixer starts at a rate other than the device's, so the equal rates checked below show
    // that opening the device changed the mixer's.
    AudioMixer mixer(44100);
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.isOpen());
    EXPECT_STREQ(device.driver(), "dummy");
    EXPECT_STREQ(device.name(), "sdl2");
    EXPECT_FALSE(device.fellBack());
    EXPECT_EQ(device.sampleRate(), 48000);
    EXPECT_EQ(mixer.sampleRate(), device.sampleRate());
    EXPECT_GT(device.bufferFrames(), 0);
    EXPECT_FALSE(device.paused());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.deviceId()), SDL_AUDIO_PLAYING);
}

TEST_F(SdlAudioDeviceTest, FallsBackToTheDummyDriverWithOneLogLine) {
    struct Case {
        const char* what;
        const char* driver;
        const char* diskFile;  // for the disk driver: where it would write
    };
    // The two cases fail at different stages, and both must end on the dummy driver with the
    // device open.
    const Case cases[] = {
        {"no such driver", "tilefall-no-such-driver", nullptr},
        {"the driver starts but its device does not open", "disk", "/nonexistent-folder/out.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseDriver(c.driver);
        if (c.diskFile) ::setenv("SDL_DISKAUDIOFILE", c.diskFile, 1);
        // Made before the device, so that what the constructor logs is captured, and made anew for
        // each case so that the count covers one opening.
        LogCapture log;
        AudioMixer mixer;
        SdlAudioDevice device(mixer);
        ASSERT_TRUE(device.isOpen());
        EXPECT_TRUE(device.fellBack());
        EXPECT_STREQ(device.driver(), "dummy");
        int warnings = 0;
        for (const std::string& line : log.Lines())
            if (line.find("no sound device opened") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.ContainsPart("dummy driver"));
    }
}

TEST_F(SdlAudioDeviceTest, TheRecordedStreamIsExactlyWhatTheMixerRenders) {
    const fs::path file = UseDisk();
    const auto clip = Ramp(4000);
    SetSdlAudioPaused(true);  // the clip is queued before the first mix
    AudioMixer mixer;
    std::vector<float> recorded;
    {
        SdlAudioDevice device(mixer);
        ASSERT_TRUE(device.isOpen());
        ASSERT_STREQ(device.driver(), "disk");
        // The device was built after the global pause and must take it over; otherwise the first
        // buffers could be mixed before the clip is queued.
        EXPECT_TRUE(device.paused());
        EXPECT_EQ(SDL_GetAudioDeviceStatus(device.deviceId()), SDL_AUDIO_PAUSED);
        const auto source = mixer.AddSource({.volume = 0.8f});
        mixer.PlayOneShot(source, clip);
        SetSdlAudioPaused(false);
        EXPECT_FALSE(device.paused());
        // The 16 extra buffers leave room for the silence written before the resume. With buffers
        // of 512 frames this waits for 6000 + 8192 = 14192 frames.
        WaitForFrames(file, 6000 + 16 * static_cast<size_t>(device.bufferFrames()));
    }
    // Read after the block above has ended, so the device's destructor has already run.
    recorded = ReadFloats(file);
    // SDL writes silence while the device is paused; the mix starts after that.
    const size_t start = static_cast<size_t>(
        std::find_if(recorded.begin(), recorded.end(), [](float v) { return v != 0.0f; }) - recorded.begin());
    // Samples are interleaved left and right, so the clip must begin at an even index; an odd one
    // would mean that the left channel was silent where the right was not.
    ASSERT_EQ(start % 2, 0u);
    recorded.erase(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(start));
    ASSERT_GE(recorded.size(), 2u * 6000u);

    // The same clip through a second mixer, called directly.
    AudioMixer reference;
    // The volume must match the one used for the recording. This mix is made in one call of 6000
    // frames while the device asked for its own buffer size, so equal samples also show that block
    // size does not change the result.
    const auto source = reference.AddSource({.volume = 0.8f});
    reference.PlayOneShot(source, clip);
    std::vector<float> expected(2 * 6000);
    reference.Mix(expected.data(), 6000);

    int sounding = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_FLOAT_EQ(recorded[i], expected[i]) << "sample " << i;
        if (recorded[i] != 0.0f) ++sounding;
    }
    EXPECT_EQ(sounding, 2 * 4000);  // the clip, in both channels, then silence
}

TEST_F(SdlAudioDeviceTest, PausingAllHoldsTheSdlDevicePausingOneHoldsItsMixer) {
    UseDriver("dummy");
    AudioMixer mixer, other;
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.isOpen());
    SetSdlAudioPaused(true);
    EXPECT_TRUE(device.paused());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.deviceId()), SDL_AUDIO_PAUSED);
    {
        // It has a mixer of its own but shares the SDL device, and starts paused because the
        // global pause is still on.
        SdlAudioDevice later(other);  // a scene built while the game is in the background
        ASSERT_TRUE(later.isOpen());
        EXPECT_EQ(later.deviceId(), device.deviceId());
        EXPECT_TRUE(later.paused());
    }
    EXPECT_TRUE(device.isOpen());  // the other scene's end leaves this one's sound
    SetSdlAudioPaused(false);
    EXPECT_FALSE(device.paused());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.deviceId()), SDL_AUDIO_PLAYING);

    device.Pause();
    EXPECT_TRUE(device.paused());
    // Pausing one device leaves SDL playing, because other mixers may be sounding through the same
    // SDL device.
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.deviceId()), SDL_AUDIO_PLAYING);
    device.Resume();
    EXPECT_FALSE(device.paused());
}

// Each scene's mixer keeps its own sum under full scale, but two of them together could pass it:
// their sum goes through one more limiter, block by block, as SDL asks for them.
TEST_F(SdlAudioDeviceTest, ScenesShareOneSdlDeviceAndTheirMixesAddUpUnderFullScale) {
    const fs::path file = UseDisk();
    const auto a = Ramp(3000), b = Ramp(5000);
    SetSdlAudioPaused(true);
    AudioMixer first, second, held;
    int block = 0;
    {
        SdlAudioDevice one(first), two(second), three(held);
        ASSERT_TRUE(one.isOpen() && two.isOpen() && three.isOpen());
        // Kept for after the devices are gone: the limiter below has to be fed blocks of the same
        // size.
        block = one.bufferFrames();
        // Paused on its own before the global resume, so lifting the global pause does not start
        // this mixer.
        three.Pause();
        first.PlayOneShot(first.AddSource({.volume = 0.5f}), a);
        second.PlayOneShot(second.AddSource({.volume = 0.9f}), b);
        held.PlayOneShot(held.AddSource({}), b);
        SetSdlAudioPaused(false);
        WaitForFrames(file, 6000 + 16 * static_cast<size_t>(one.bufferFrames()));
        EXPECT_EQ(held.VoiceCount(), 1);  // held in place, not played
    }
    std::vector<float> recorded = ReadFloats(file);
    const size_t start = static_cast<size_t>(
        std::find_if(recorded.begin(), recorded.end(), [](float v) { return v != 0.0f; }) - recorded.begin());
    recorded.erase(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(start));
    ASSERT_GE(recorded.size(), 2u * 6000u);

    // Each mixer alone stays under the limit (peaks of 0.3 and 0.54); together they pass it.
    AudioMixer refA, refB;
    refA.PlayOneShot(refA.AddSource({.volume = 0.5f}), a);
    refB.PlayOneShot(refB.AddSource({.volume = 0.9f}), b);
    std::vector<float> x(2 * 6000), y(2 * 6000);
    refA.Mix(x.data(), 6000);
    refB.Mix(y.data(), 6000);
    std::vector<float> sum(x.size());
    float loudest = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) {
        sum[i] = x[i] + y[i];
        loudest = std::max(loudest, sum[i]);
    }
    // Both ramps start together and have the same period, so while both play the sum peaks at 0.5
    // * 0.595 + 0.9 * 0.595 = 0.833. Without this check the limiter might have nothing to do and
    // the test would prove little.
    ASSERT_GT(loudest, 0.8f);
    AudioLimiter limiter;
    // Blocks are counted in frames and the buffer in samples, hence 2 * at. The last block may be
    // short: with 512 frames, 11 full blocks cover 5632 and the twelfth holds 368.
    for (int at = 0; at < 6000; at += block)
        limiter.Process(sum.data() + 2 * at, std::min(block, 6000 - at));
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(recorded[i], sum[i], 1e-6f) << "sample " << i;
        ASSERT_LE(recorded[i], AudioLimiter::kThreshold + 1e-6f) << "sample " << i;
    }
}

TEST_F(SdlAudioDeviceTest, UseSdlAudioGivesNewScenesTheSdlDevice) {
    UseDriver("dummy");
    // The factory has to be installed before the scene is built, as the audio system takes its
    // device from it.
    UseSdlAudio();
    {
        Scene scene;
        EXPECT_STREQ(scene.System<AudioSystem>().device().name(), "sdl2");
    }
    // An empty factory brings back the default, which is the silent device named "null".
    AudioSystem::SetDeviceFactory({});
    Scene headless;
    EXPECT_STREQ(headless.System<AudioSystem>().device().name(), "null");
}
