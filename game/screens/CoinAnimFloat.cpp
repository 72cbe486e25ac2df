/*
 * Sends a set of coin sprites from one point to another in two legs, a short random scatter and
 * then the run to the target. Each public flight hands its end points, second-leg length and kind
 * of arrival to Fly, which chains two tweens per coin; the end of the second calls Arrived. The
 * counter refresh runs on its own timer, not on the coins' arrival.
 */
#include "game/screens/CoinAnimFloat.h"

#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Random.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/UiController.h"
#include "game/services/Vibrator.h"

namespace {
constexpr float kFinalLegMinSeconds = 0.8f;
constexpr float kFinalLegMaxSeconds = 1.2f;
constexpr float kRewardLegSeconds = 0.4f;
constexpr float kGivenLegSeconds = 0.8f;
constexpr std::int64_t kVibrateMilliseconds = 30;
}  // namespace

void CoinAnimFloat::SetCoin(int amount) {
    if (coin) coin->text = "+" + std::to_string(amount);
}

void CoinAnimFloat::AnimCoins() {
    if (dollarEffect) dollarEffect->Stop();
    Fly(beginCoins, targetCoins, -1.0f, Arrival::Win);
    StartRoutine(RefreshCounterLater());
}

void CoinAnimFloat::AnimCoinsRewardedADS() {
    Fly(rw_beginCoins, rw_targetCoins, kRewardLegSeconds, Arrival::Silent);
}

void CoinAnimFloat::AnimCoins(tf::RectTransform* from, tf::RectTransform* target) {
    Fly(from, target, kGivenLegSeconds, Arrival::Plain);
    StartRoutine(RefreshCounterLater());
}

void CoinAnimFloat::Fly(tf::RectTransform* from, tf::RectTransform* to, float secondLegSeconds,
                        Arrival arrival) {
    // With either end missing no coin moves, yet the callers that refresh the counter still start
    // that timer.
    if (!from || !to) return;
    const glm::vec3 start = from->position();
    const tf::Handle<tf::RectTransform> target(to);
    for (tf::RectTransform* coinRect : listCoins) {
        if (!coinRect) continue;
        tf::Transform& node = coinRect->transform();
        // A coin still flying from an earlier flight starts over instead of fighting the new one.
        tf::DoKill(node);
        node.SetPosition(start);
        node.SetLocalScale(glm::vec3(1.0f));
        coinRect->gameObject().SetActive(true);
        const int a = tf::Random::Range(-2, 2);
        const int b = tf::Random::Range(-2, 2);
        // With scatterUnit 1, a = -2 and b = 1 shift the coin by -1.0 and 0.5.
        const glm::vec3 scatter = start + glm::vec3(0.5f * a, 0.5f * b, 0.0f) * scatterUnit;
        const tf::Handle<CoinAnimFloat> self(this);
        tf::DoMove(node, scatter, kScatterSeconds)
            .OnComplete([self, coinRect, &node, target, secondLegSeconds, arrival] {
                if (!self || !target) return;
                // Drawn separately for each coin, so win coins land spread out, 1.2 to 1.6 seconds
                // after the start including the scatter.
                const float seconds = secondLegSeconds < 0.0f
                                          ? tf::Random::Range(kFinalLegMinSeconds, kFinalLegMaxSeconds)
                                          : secondLegSeconds;
                // The target's position is read only now, so a target that moved during the
                // scatter is met at its new place.
                tf::DoMove(node, target->position(), seconds).OnComplete([self, coinRect, arrival] {
                    if (self) self->Arrived(*coinRect, arrival);
                });
            });
    }
}

void CoinAnimFloat::Arrived(tf::RectTransform& coinRect, Arrival arrival) {
    coinRect.gameObject().SetActive(false);
    if (arrival == Arrival::Silent) return;
    Vibrator::Vibrate(kVibrateMilliseconds);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->coin);
    // Coins land close together; a burst already playing is left to run instead of being started
    // again.
    if (arrival == Arrival::Win && dollarEffect && !dollarEffect->isPlaying()) dollarEffect->Play();
}

tf::Routine CoinAnimFloat::RefreshCounterLater() {
    co_await tf::Wait(kCounterDelaySeconds);
    if (UiController* ui = UiController::Instance()) ui->SetCoinPlayer(Utils::Coin());
}
