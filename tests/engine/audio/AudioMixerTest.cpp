#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tf;

namespace {
constexpr int kRate = 48000;
constexpr int kBlock = 800;  // a 1/60 s tick at 48 kHz, as the null device and the recorder mix

std::shared_ptr<const AudioClip> Tone(float hz, float seconds, float amplitude) {
    return AudioClip::Tone("tone", hz, seconds, kRate, amplitude);
}

// Mixes `frames` in blocks of `block`, as a device would.
std::vector<float> MixBlocks(AudioMixer& mixer, int frames, int block = kBlock) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (int at = 0; at < frames; at += block)
        mixer.Mix(out.data() + 2 * static_cast<size_t>(at), std::min(block, frames - at));
    return out;
}

float Peak(const std::vector<float>& s) {
    float top = 0.0f;
    for (float v : s)
        top = std::max(top, std::abs(v));
    return top;
}
}  // namespace

// Loud sums are brought under full scale by turning the whole mix down smoothly: the output is
// the sum times one gain that moves slowly, so the waveform keeps its shape instead of having its
// tops cut flat.
TEST(AudioMixer, ManyVoicesAtOnceStayUnderFullScaleAndKeepTheirShape) {
    struct Case {
        int voices;
        float amplitude;
        int block;
    };
    for (const Case& c :
         {Case{8, 0.5f, kBlock}, Case{32, 0.3f, kBlock}, Case{12, 0.9f, 1024}, Case{8, 0.5f, 37}}) {
        SCOPED_TRACE(testing::Message()
                     << c.voices << " voices of " << c.amplitude << " in blocks of " << c.block);
        AudioMixer mixer;
        const auto source = mixer.AddSource({});
        std::vector<std::shared_ptr<const AudioClip>> clips;
        for (int v = 0; v < c.voices; ++v) {
            // Different clips (the same clip's copies are capped, below), near each other in pitch
            // so that their peaks line up for tens of milliseconds at a time.
            clips.push_back(Tone(400.0f + 3.0f * static_cast<float>(v), 0.5f, c.amplitude));
            mixer.PlayOneShot(source, clips.back());
        }
        const int frames = kRate / 2;
        const std::vector<float> out = MixBlocks(mixer, frames, c.block);

        std::vector<float> sum(static_cast<size_t>(frames), 0.0f);
        for (const auto& clip : clips)
            for (int i = 0; i < frames; ++i)
                sum[static_cast<size_t>(i)] += clip->Sample(i, 0);
        ASSERT_GT(Peak(sum), 2.0f) << "the test needs a sum well over full scale";

        EXPECT_LT(Peak(out), 0.99f) << "no sample at full scale";
        // Gain = out / sum where the sum is loud enough to tell; it may only move a little from
        // one sample to the next once the first millisecond has turned it down. (Cutting the
        // tops flat at full scale moves it by up to a fifth a sample.)
        float previous = -1.0f;
        int steps = 0;
        for (int i = kRate / 1000; i < frames; ++i) {
            const size_t k = static_cast<size_t>(i);
            ASSERT_EQ(out[2 * k], out[2 * k + 1]) << "both channels get the same gain";
            if (std::abs(sum[k]) < 0.3f) {
                previous = -1.0f;
                continue;
            }
            const float gain = out[2 * k] / sum[k];
            ASSERT_GT(gain, 0.0f) << "frame " << i;
            ASSERT_LE(gain, 1.0f + 1e-6f) << "frame " << i;
            if (previous >= 0.0f) {
                ASSERT_LT(std::abs(gain - previous), 0.02f) << "the gain jumps at frame " << i;
                ++steps;
            }
            previous = gain;
        }
        EXPECT_GT(steps, frames / 4);
    }
}

TEST(AudioMixer, AVoiceUnderTheLimitPassesUnchangedEvenAfterALoudBurst) {
    AudioMixer mixer;
    const auto source = mixer.AddSource({.volume = 0.9f});
    const auto quiet = Tone(523.0f, 0.3f, 0.7f);
    mixer.PlayOneShot(source, quiet);
    std::vector<float> out = MixBlocks(mixer, quiet->frames());
    for (int i = 0; i < quiet->frames(); ++i) {
        const float expected = 0.9f * quiet->Sample(i, 0);
        ASSERT_EQ(out[2 * static_cast<size_t>(i)], expected) << "frame " << i;
        ASSERT_EQ(out[2 * static_cast<size_t>(i) + 1], expected) << "frame " << i;
    }

    // A burst far over full scale turns the mix down; a second later it is back to unity.
    for (int v = 0; v < 6; ++v)
        mixer.PlayOneShot(source, Tone(300.0f + 50.0f * static_cast<float>(v), 0.1f, 1.0f));
    MixBlocks(mixer, kRate);
    mixer.PlayOneShot(source, quiet);
    out = MixBlocks(mixer, quiet->frames());
    for (int i = 0; i < quiet->frames(); ++i)
        ASSERT_EQ(out[2 * static_cast<size_t>(i)], 0.9f * quiet->Sample(i, 0)) << "frame " << i;
}

// Copies of one clip started together sum to one voice's waveform times their number: eight
// coins at once would be eight times as loud as one. Those started within the same few
// milliseconds are capped: together they sound at most twice as loud as one, and a ninth
// started with them adds nothing. On one source or many (every rival has its own).
TEST(AudioMixer, CopiesOfOneClipStartedTogetherAreCapped) {
    struct Case {
        const char* what;
        int copies;
        bool ownSources;
        float gain;  // of the whole, times one copy
    };
    const Case cases[] = {
        {"one", 1, false, 1.0f},  {"two, one source", 2, false, std::sqrt(2.0f)},
        {"four", 4, false, 2.0f}, {"eight", 8, false, 2.0f},
        {"nine", 9, false, 2.0f}, {"nine on their own sources", 9, true, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioMixer mixer;
        const auto coin = Tone(988.0f, 0.2f, 0.1f);
        const auto first = mixer.AddSource({});
        for (int i = 0; i < c.copies; ++i)
            mixer.PlayOneShot(c.ownSources && i > 0 ? mixer.AddSource({}) : first, coin);
        EXPECT_EQ(mixer.VoiceCount(), c.copies) << "every copy plays on its source";
        const std::vector<float> out = MixBlocks(mixer, coin->frames());
        for (int i = 0; i < coin->frames(); ++i)
            ASSERT_NEAR(out[2 * static_cast<size_t>(i)], c.gain * coin->Sample(i, 0), 1e-6f) << "frame " << i;
    }
}

TEST(AudioMixer, ACopyStartedAfterTheFirstFewMillisecondsPlaysInFull) {
    AudioMixer mixer;
    const auto source = mixer.AddSource({});
    const auto coin = Tone(988.0f, 0.2f, 0.1f);
    mixer.PlayOneShot(source, coin);
    mixer.PlayOneShot(source, coin);  // with the first: together at sqrt(2)
    MixBlocks(mixer, kBlock);         // one 1/60 s tick later: still within the same few ms
    mixer.PlayOneShot(source, coin);  // the third of the group adds sqrt(3) - sqrt(2)
    MixBlocks(mixer, 2 * kBlock);     // 50 ms after the first
    const auto other = mixer.AddSource({});
    mixer.PlayOneShot(other, coin);  // a new group: in full

    std::vector<float> late(2 * 1000);
    mixer.Mix(late.data(), 1000);
    const auto& s = coin->samples();
    const float firstThree = std::sqrt(3.0f);
    for (int i = 0; i < 1000; ++i) {
        const size_t k = static_cast<size_t>(i);
        const float expected =
            std::sqrt(2.0f) * s[k + 3 * kBlock] + (firstThree - std::sqrt(2.0f)) * s[k + 2 * kBlock] + s[k];
        ASSERT_NEAR(late[2 * k], expected, 1e-6f) << "frame " << i;
    }
}
