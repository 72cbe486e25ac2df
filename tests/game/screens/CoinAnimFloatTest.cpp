/*
 * Runs the coin flights of a 40-coin layer frame by frame and checks their timing, scatter,
 * feedback and effect on the coin counter. Each flight has a 0.4 s scatter and then a leg to the
 * target, and a coin is hidden when it arrives, so active coins measure progress. The tests step
 * to just before and just after an expected arrival, then read vibrations, mixer voices and the
 * counter label.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ResultScreenKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/feedback/SoundManager.h"

using screenstest::CoinLayer;
using screenstest::GameScreen;
using screenstest::ResultScreenKit;

class CoinAnimFloatTest : public ResultScreenKit {
  protected:
    void SetUp() override {
        ResultScreenKit::SetUp();
        canvas = &MakeCanvas();
        s = MakeGameScreen(*canvas);
        {
            tf::Scene::BuildScope build(scene);
            layer = MakeCoinLayer(*canvas, 40);
            // A coin clip longer than any flight, so every coin's sound is still heard at the end.
            tf::GameObject& soundObject = scene.CreateObject("SoundManager");
            SoundManager& sound = soundObject.AddComponent<SoundManager>();
            sound.sfxSound =
                &scene.CreateObject("sfx", &soundObject.transform()).AddComponent<tf::AudioSource>();
            sound.coin = tf::AudioClip::Tone("coin", 1320.0f, 5.0f);
        }
        Step();
    }
    // Counts every voice in the mixer, so the coin checks hold only while nothing else plays.
    int Voices() { return scene.System<tf::AudioSystem>().mixer().VoiceCount(); }
    int CoinsInFlight() const {
        int n = 0;
        for (tf::RectTransform* c : layer.coins->listCoins)
            n += c->gameObject().activeSelf() ? 1 : 0;
        return n;
    }

    tf::Canvas* canvas = nullptr;
    GameScreen s;
    CoinLayer layer;
};

TEST_F(CoinAnimFloatTest, TheRewardLabelShowsPlusTheAmount) {
    tf::GameObject& label = MakeObject("coin", canvas->gameObject());
    layer.coins->coin = &label.AddComponent<tf::Text>();
    layer.coins->SetCoin(90);
    EXPECT_EQ(layer.coins->coin->text, "+90");
    layer.coins->SetCoin(450);
    EXPECT_EQ(layer.coins->coin->text, "+450");
}

TEST_F(CoinAnimFloatTest, EveryWinCoinArrivesWithAVibrationAndTheCounterCatchesUp) {
    Utils::set_Coin(1234);
    layer.coins->AnimCoins();
    EXPECT_EQ(CoinsInFlight(), 40) << "all of them fly, in the same frame";
    // No frame has run since the flight began, so the first coin must still be exactly at the
    // start point.
    const glm::vec3 start = layer.begin->position();
    EXPECT_EQ(layer.coins->listCoins[0]->transform().position(), start);
    // 69 frames, or 1.15 s, stops just short of the earliest arrival at 0.4 + 0.8 = 1.2 s. The
    // next 30 frames reach 1.65 s, past the latest at 0.4 + 1.2 = 1.6 s.
    StepSeconds(0.4f + 0.75f);
    EXPECT_EQ(CoinsInFlight(), 40) << "no coin takes less than 0.8 s after the scatter";
    EXPECT_EQ(Vibrator::count, 0);
    StepSeconds(0.5f);
    EXPECT_EQ(CoinsInFlight(), 0) << "no coin takes more than 1.2 s after the scatter";
    EXPECT_EQ(Vibrator::count, 40);
    EXPECT_EQ(Vibrator::totalMilliseconds, 40 * 30);
    EXPECT_EQ(Voices(), 40) << "one coin sound per coin";
    StepSeconds(0.3f);
    // The label began at "0" and now shows the saved total; the flight itself adds no coins to it.
    EXPECT_EQ(s.coinPlayer->text, "1234");
}

TEST_F(CoinAnimFloatTest, WithVibrationOffTheCoinsArriveQuietly) {
    Utils::set_Vibrator(false);
    layer.coins->AnimCoins();
    StepSeconds(2.0f);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(Vibrator::count, 0);
    EXPECT_EQ(Voices(), 40) << "the sounds still play";
}

TEST_F(CoinAnimFloatTest, TheScatterIsHalfUnitStepsFromMinusOneToPlusAHalf) {
    // A round unit makes the offsets easy to read back: a coin 50 to the left of the start gives
    // -0.5 after the division below.
    layer.coins->scatterUnit = 100.0f;
    const glm::vec3 start = layer.rwBegin->position();
    layer.coins->AnimCoinsRewardedADS();
    // The scatter leg ends after 0.4 s; the second leg starts on the frame after.
    StepSeconds(0.4f);
    std::set<float> offsets;
    for (tf::RectTransform* c : layer.coins->listCoins) {
        const glm::vec3 d = (c->transform().position() - start) / 100.0f;
        for (float v : {d.x, d.y}) {
            // Rounds to the nearest half: 0.4996 doubles to 0.9992, rounds to 1 and halves to 0.5.
            // The check on the next line then rejects values that are not really on a half step.
            const float step = std::round(v * 2.0f) / 2.0f;
            EXPECT_NEAR(v, step, 1e-3f);
            EXPECT_GE(step, -1.0f);
            EXPECT_LE(step, 0.5f) << "never a full unit right or up";
            offsets.insert(step);
        }
        EXPECT_FLOAT_EQ(d.z, 0.0f);
    }
    // Both axes of 40 coins give 80 samples in one set, so this proves that all four steps occur,
    // but not that each axis has them all.
    EXPECT_EQ(offsets, (std::set<float>{-1.0f, -0.5f, 0.0f, 0.5f}));
}

TEST_F(CoinAnimFloatTest, TheWheelRewardFlightIsSilentAndLeavesTheCounter) {
    Utils::set_Coin(500);
    layer.coins->AnimCoinsRewardedADS();
    StepSeconds(0.85f);
    EXPECT_EQ(CoinsInFlight(), 0) << "0.4 s scatter and 0.4 s flight";
    EXPECT_EQ(Vibrator::count, 0);
    EXPECT_EQ(Voices(), 0);
    StepSeconds(1.0f);
    // Still the initial "0" although 500 is saved, 1.85 s after the start.
    EXPECT_EQ(s.coinPlayer->text, "0") << "the win flight refreshes the counter later";
    const glm::vec3 end = layer.rwTarget->position();
    // A hidden coin keeps its last position, so the end point can be checked after arrival.
    EXPECT_NEAR(glm::distance(layer.coins->listCoins[3]->transform().position(), end), 0.0f, 1e-3f);
}

TEST_F(CoinAnimFloatTest, AFlightBetweenGivenPointsTakesPointEightSecondsAndRefreshesTheCounter) {
    Utils::set_Coin(777);
    tf::RectTransform& from = MakeRect("from", canvas->gameObject(), {-300, 0});
    tf::RectTransform& to = MakeRect("to", canvas->gameObject(), {300, 700});
    Step();
    layer.coins->AnimCoins(&from, &to);
    // Here every coin takes the same time, so 1.15 s and 1.25 s bracket the single arrival at 0.4
    // + 0.8 = 1.2 s.
    StepSeconds(1.15f);
    EXPECT_EQ(CoinsInFlight(), 40);
    StepSeconds(0.1f);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(Vibrator::count, 40);
    EXPECT_NEAR(glm::distance(layer.coins->listCoins[0]->transform().position(), to.position()), 0.0f, 1e-3f);
    StepSeconds(0.5f);
    EXPECT_EQ(s.coinPlayer->text, "777");
}
