#include "engine/audio/AudioRecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TestFolder.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"

using namespace tf;
namespace fs = std::filesystem;

namespace {
constexpr float kTick = 1.0f / 60.0f;
constexpr int kTickFrames = 800;  // 1/60 s at 48 kHz

std::vector<char> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<char>& b, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

std::uint16_t U16(const std::vector<char>& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The samples of a WAV file as the recorder writes it: the data chunk after RIFF, fmt and fact.
std::vector<float> Samples(const std::vector<char>& b) {
    constexpr size_t kData = 58;
    std::vector<float> out((b.size() - kData) / sizeof(float));
    std::memcpy(out.data(), b.data() + kData, out.size() * sizeof(float));
    return out;
}

class AudioRecorderTest : public ::testing::Test {
  protected:
    void TearDown() override { AudioSystem::SetDeviceFactory({}); }

    // A scripted run of a scene: nothing for two ticks (the loading screen has no sound), then a
    // scene whose music is a steady 0.25 and whose effect source plays a 0.4 blip on tick 4.
    fs::path Record(const char* name, int ticks) {
        const fs::path file = dir / name;
        std::string error;
        auto recorder = AudioRecorder::Open(file.string(), 48000, &error);
        EXPECT_TRUE(recorder) << error;
        if (!recorder) return file;
        AudioRecorder& tape = *recorder;
        AudioSystem::SetDeviceFactory([&tape](AudioMixer& mixer) { return tape.MakeDevice(mixer); });
        {
            Scene scene;
            AudioSource* music = nullptr;
            AudioSource* sfx = nullptr;
            for (int t = 0; t < ticks; ++t) {
                if (t == 2) {
                    music = &scene.CreateObject("music").AddComponent<AudioSource>();
                    music->SetClip(AudioClip::FromSamples("steady", std::vector<float>(480, 0.25f)));
                    music->SetLoop(true);
                    music->Play();
                    sfx = &scene.CreateObject("sfx").AddComponent<AudioSource>();
                }
                if (t == 4) sfx->PlayOneShot(AudioClip::FromSamples("blip", std::vector<float>(100, 0.4f)));
                if (t >= 2) scene.Frame(kTick);
                tape.EndTick(kTick);
            }
        }
        AudioSystem::SetDeviceFactory({});
        EXPECT_TRUE(tape.Close());
        EXPECT_EQ(tape.frames(), static_cast<long long>(ticks) * kTickFrames);
        return file;
    }

    TestFolder folder{"recorder"};
    const fs::path dir = folder.path();
};
}  // namespace

TEST_F(AudioRecorderTest, WritesAFloatStereoWavInStepWithTheGameClock) {
    const std::vector<char> b = ReadBytes(Record("run.wav", 6));
    constexpr std::uint32_t kFrames = 6 * kTickFrames;
    ASSERT_EQ(b.size(), 58u + 8u * kFrames);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 18u);
    EXPECT_EQ(U16(b, 20), 3) << "IEEE float";
    EXPECT_EQ(U16(b, 22), 2) << "stereo";
    EXPECT_EQ(U32(b, 24), 48000u);
    EXPECT_EQ(U32(b, 28), 48000u * 8u);
    EXPECT_EQ(U16(b, 32), 8) << "bytes a frame";
    EXPECT_EQ(U16(b, 34), 32) << "bits a sample";
    EXPECT_EQ(std::string(b.data() + 38, 4), "fact");
    EXPECT_EQ(U32(b, 46), kFrames);
    EXPECT_EQ(std::string(b.data() + 50, 4), "data");
    EXPECT_EQ(U32(b, 54), 8u * kFrames);

    // Frame n sounds at game time n / 48000: two silent ticks, the music from tick 2, the blip
    // over it from the first frame of tick 4.
    const std::vector<float> s = Samples(b);
    for (size_t frame = 0; frame < kFrames; ++frame) {
        const size_t tick = frame / kTickFrames;
        const size_t into = frame % kTickFrames;
        const float expected = tick < 2 ? 0.0f : (tick == 4 && into < 100 ? 0.65f : 0.25f);
        // The clips' 16-bit samples, each within half a step.
        ASSERT_NEAR(s[2 * frame], expected, tf::AudioClip::kStep) << "frame " << frame;
        ASSERT_NEAR(s[2 * frame + 1], expected, tf::AudioClip::kStep) << "frame " << frame;
    }
}

TEST_F(AudioRecorderTest, TicksOfAFractionOfAFrameCarryIt) {
    const fs::path file = dir / "odd.wav";
    auto recorder = AudioRecorder::Open(file.string(), 44100, nullptr);
    ASSERT_TRUE(recorder);
    // 1/60 s at 44.1 kHz is 735 frames; 1/7 s is 6300; 0.01 s three times is 441 each.
    for (double seconds : {1.0 / 60.0, 1.0 / 7.0, 0.01, 0.01, 0.01})
        recorder->EndTick(seconds);
    EXPECT_EQ(recorder->frames(), 735 + 6300 + 3 * 441);
    ASSERT_TRUE(recorder->Close());
    EXPECT_EQ(ReadBytes(file).size(), 58u + 8u * (735 + 6300 + 3 * 441));
}

TEST_F(AudioRecorderTest, AFileThatCannotBeWrittenIsRefusedWithItsName) {
    std::string error;
    EXPECT_EQ(AudioRecorder::Open((dir / "no-such-folder" / "x.wav").string(), 48000, &error), nullptr);
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}
