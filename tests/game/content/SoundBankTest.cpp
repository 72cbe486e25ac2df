#include "game/content/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/feedback/SoundManager.h"
#include "game/scenario/ScenarioFixture.h"

namespace {
// Clips keep 16-bit samples: a peak made to a level is that level within half a step.
constexpr float kHalfStep = 0.5f * tf::AudioClip::kStep;
using Clip = std::shared_ptr<const tf::AudioClip>;

float Peak(const tf::AudioClip& clip) {
    float peak = 0.0f;
    for (float v : clip.samples())
        peak = std::max(peak, std::abs(v));
    return peak;
}

float Rms(const tf::AudioClip& clip) {
    double sum = 0.0;
    for (float v : clip.samples())
        sum += double(v) * v;
    return float(std::sqrt(sum / std::max<size_t>(clip.samples().size(), 1)));
}

// RMS of the loudest 50 ms (of the left channel), dB of full scale: how loud a clip sounds at its
// loudest moment.
float LoudestDb(const tf::AudioClip& clip) {
    const int channels = clip.channels();
    const std::vector<float>& s = clip.samples();
    const size_t frames = s.size() / channels;
    const size_t window = std::min<size_t>(frames, 2400);
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        sum += double(s[i * channels]) * s[i * channels];
        if (i >= window) sum -= double(s[(i - window) * channels]) * s[(i - window) * channels];
        best = std::max(best, sum);
    }
    return float(10.0 * std::log10(best / double(window)));
}

// Mono (left channel) samples, so stereo and mono clips compare alike.
std::vector<float> Left(const tf::AudioClip& clip) {
    std::vector<float> out;
    for (int i = 0; i < clip.frames(); ++i)
        out.push_back(clip.Sample(i, 0));
    return out;
}

// How alike two sounds are over their common start, -1..1 (1: the same shape).
float Likeness(const tf::AudioClip& a, const tf::AudioClip& b) {
    const std::vector<float> x = Left(a), y = Left(b);
    const size_t n = std::min(x.size(), y.size());
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        xy += double(x[i]) * y[i];
        xx += double(x[i]) * x[i];
        yy += double(y[i]) * y[i];
    }
    return xx > 0.0 && yy > 0.0 ? float(xy / std::sqrt(xx * yy)) : 1.0f;
}

class SoundBankTest : public ::testing::Test {
  protected:
    const SoundBank& bank = SoundBank::Shared();
};
}  // namespace

TEST_F(SoundBankTest, EveryClipHasItsNameASensibleLengthAndAHealthyLevel) {
    struct Case {
        Clip clip;
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {bank.tick, "tick", 0.03f, 0.2f},
        {bank.endClock, "endClock", 0.4f, 2.5f},
        {bank.win, "win", 0.6f, 2.5f},
        {bank.lose, "lose", 0.8f, 3.0f},
        {bank.coin, "coin", 0.15f, 0.8f},
        {bank.button, "button", 0.03f, 0.25f},
        {bank.rewardSkin, "rewardSkin", 0.8f, 3.5f},
        {bank.impact, "impact", 0.15f, 0.8f},
        {bank.walking, "walking", 0.2f, 0.3f},
        {bank.progressRunning, "progressRunning", 0.7f, 1.5f},
        {bank.music, "music", 8.0f, 16.0f},
    };
    ASSERT_EQ(bank.All().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.clip, nullptr);
        EXPECT_EQ(c.clip->name(), c.name);
        EXPECT_EQ(c.clip->sampleRate(), 48000);
        ASSERT_GT(c.clip->frames(), 0);
        EXPECT_GE(c.clip->length(), c.minSeconds);
        EXPECT_LE(c.clip->length(), c.maxSeconds);
        EXPECT_LE(Peak(*c.clip), 0.8f + kHalfStep);
        EXPECT_GE(LoudestDb(*c.clip), -26.0f);
        EXPECT_GT(Rms(*c.clip), 0.01f);
        for (float v : c.clip->samples())
            ASSERT_TRUE(std::isfinite(v));
    }
}

// Effects and jingles are made by how loud they sound, not by their peaks: none stands out over
// the others, the clicks and footsteps stay under them, and every one-shot leaves room for a few
// at once under the mixer's limit.
TEST_F(SoundBankTest, EffectsAndJinglesSoundAboutAsLoudAsEachOther) {
    const Clip loud[] = {bank.endClock,   bank.win,    bank.lose,           bank.coin,
                         bank.rewardSkin, bank.impact, bank.progressRunning};
    float quietest = 0.0f, loudest = -100.0f;
    for (const Clip& clip : loud) {
        quietest = std::min(quietest, LoudestDb(*clip));
        loudest = std::max(loudest, LoudestDb(*clip));
    }
    EXPECT_LE(loudest - quietest, 1.5f) << "from " << quietest << " to " << loudest << " dB";
    for (const Clip& clip : {bank.tick, bank.button, bank.walking})
        EXPECT_LE(LoudestDb(*clip), quietest) << clip->name();
    for (const Clip& clip : bank.All()) {
        if (clip == bank.music) continue;
        EXPECT_LE(Peak(*clip), 0.6f + kHalfStep) << clip->name();
    }
}

TEST_F(SoundBankTest, OneShotsStartAndEndAtSilenceSoTheyDoNotClick) {
    for (const Clip& clip : bank.All()) {
        if (clip == bank.music) continue;
        SCOPED_TRACE(clip->name());
        EXPECT_LT(std::abs(clip->samples().front()), 0.01f);
        EXPECT_LT(std::abs(clip->samples().back()), 0.01f);
    }
}

TEST_F(SoundBankTest, NoTwoClipsSoundAlike) {
    const auto all = bank.All();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            SCOPED_TRACE(all[i]->name() + " / " + all[j]->name());
            EXPECT_NE(all[i]->samples(), all[j]->samples());
            EXPECT_LT(std::abs(Likeness(*all[i], *all[j])), 0.5f);
        }
}

TEST_F(SoundBankTest, MusicLoopJoinsItsEndToItsStartWithoutAClick) {
    const tf::AudioClip& music = *bank.music;
    const int channels = music.channels();
    const std::vector<float>& s = music.samples();
    const size_t frames = static_cast<size_t>(music.frames());
    for (int c = 0; c < channels; ++c) {
        SCOPED_TRACE(c);
        // The step over the seam is no bigger than the steps the music takes anyway.
        float largestStep = 0.0f;
        for (size_t i = 1; i < frames; ++i)
            largestStep = std::max(largestStep, std::abs(s[i * channels + c] - s[(i - 1) * channels + c]));
        const float seam = std::abs(s[c] - s[(frames - 1) * channels + c]);
        EXPECT_LT(seam, 0.02f);
        EXPECT_LT(seam, 0.25f * largestStep);
        // And the loop does not fade out into it: sound goes on right up to the end.
        float tail = 0.0f;
        for (size_t i = frames - 4800; i < frames; ++i)
            tail = std::max(tail, std::abs(s[i * channels + c]));
        EXPECT_GT(tail, 0.05f);
    }
}

TEST_F(SoundBankTest, EveryBuildMakesTheSameSamples) {
    const SoundBank again = SoundBank::Build();
    const auto a = bank.All(), b = again.All();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->name());
        EXPECT_NE(a[i], b[i]);
        EXPECT_EQ(a[i]->channels(), b[i]->channels());
        EXPECT_EQ(a[i]->samples(), b[i]->samples());
    }
}

namespace {
class GameplaySoundTest : public scenario::ScenarioTest {};
}  // namespace

TEST_F(GameplaySoundTest, TheSoundPlayerGetsTheBanksClipsAndTheMusicLoopsFromTheFirstFrame) {
    Launch(2);
    const SoundBank& bank = SoundBank::Shared();
    const SoundManager& sound = *refs.sound;
    const std::pair<const Clip&, const Clip&> routed[] = {
        {sound.tick, bank.tick},
        {sound.endClock, bank.endClock},
        {sound.win, bank.win},
        {sound.lose, bank.lose},
        {sound.coin, bank.coin},
        {sound.button, bank.button},
        {sound.rewardSkin, bank.rewardSkin},
        {sound.impact, bank.impact},
        {sound.walking, bank.walking},
        {sound.progressRunning, bank.progressRunning},
    };
    for (const auto& [given, made] : routed)
        EXPECT_EQ(given, made) << made->name();

    EXPECT_EQ(sound.bgSound->clip(), bank.music);
    EXPECT_TRUE(sound.bgSound->loop());
    // The effects sit a few dB over the music's loudest moments as the scene plays it, not tens.
    const float music = LoudestDb(*bank.music) + 20.0f * std::log10(sound.bgSound->volume());
    for (const Clip& clip : {bank.coin, bank.impact, bank.win, bank.endClock}) {
        EXPECT_GT(LoudestDb(*clip) - music, 4.0f) << clip->name();
        EXPECT_LT(LoudestDb(*clip) - music, 10.0f) << clip->name();
    }
    EXPECT_TRUE(sound.bgSound->isPlaying());
    // Past the loop's end it is still playing: it started over.
    RunUntil([] { return false; }, bank.music->length() + 0.5f);
    EXPECT_TRUE(sound.bgSound->isPlaying());
}

// Without threads the bank is made a clip a frame behind the loading screen: the slices add up
// to the same bank, one clip each.
TEST(SoundBankSlicer, MakesTheWholeBankOneClipASliceAsBuildDoes) {
    SoundBank::Slicer slicer;
    const SoundBank whole = SoundBank::Build();
    const size_t clips = whole.All().size();
    for (size_t made = 0; made < clips; ++made) {
        const auto before = slicer.bank().All();
        ASSERT_TRUE(slicer.MakeNext()) << made;
        const auto after = slicer.bank().All();
        size_t added = 0;
        for (size_t i = 0; i < clips; ++i)
            added += !before[i] && after[i];
        EXPECT_EQ(added, 1u) << "slice " << made;
    }
    EXPECT_FALSE(slicer.MakeNext());
    const auto sliced = slicer.bank().All(), built = whole.All();
    for (size_t i = 0; i < clips; ++i) {
        ASSERT_TRUE(sliced[i]) << i;
        SCOPED_TRACE(built[i]->name());
        EXPECT_EQ(sliced[i]->samples(), built[i]->samples());
    }
}
