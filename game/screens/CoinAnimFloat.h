#pragma once

#include <vector>

#include "engine/time/Routine.h"
#include "game/core/Singleton.h"

namespace tf {
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace tf

/// The coin reward label and the coin sprites that fly from one point of the screen to another,
/// with a sound and a short vibration per arriving coin, then refresh the game screen's counter.
/// Lives on an object that stays active, so the shop can use it while the win screen is closed.
class CoinAnimFloat : public Singleton<CoinAnimFloat> {
  public:
    /// The coin sprites; all of them fly every time and are hidden again on arrival.
    std::vector<tf::RectTransform*> listCoins;
    /// Target and start of the win flight.
    tf::RectTransform* targetCoins = nullptr;
    tf::RectTransform* beginCoins = nullptr;
    /// The reward label: "+" and the amount.
    tf::Text* coin = nullptr;
    /// Target and start of the wheel-reward flight.
    tf::RectTransform* rw_targetCoins = nullptr;
    tf::RectTransform* rw_beginCoins = nullptr;
    /// Burst played when win coins arrive.
    tf::ParticleSystem* dollarEffect = nullptr;
    /// World length of one scatter unit: a coin scatters by 0.5 units times a or b (a, b in -2..1)
    /// before it flies on. 1 in a world-sized canvas; the scene sets it for a pixel-sized one.
    float scatterUnit = 1.0f;

    /// The reward label becomes "+" and `coin`.
    void SetCoin(int coin);
    /// The win flight: beginCoins to targetCoins, a sound, a vibration and the burst per coin, then
    /// the counter shows Utils::Coin() 1.5 seconds later.
    void AnimCoins();
    /// The wheel-reward flight: rw_beginCoins to rw_targetCoins, silent, no counter refresh.
    void AnimCoinsRewardedADS();
    /// A flight between two given points with a sound and a vibration per coin, then the counter
    /// refresh 1.5 seconds later.
    void AnimCoins(tf::RectTransform* from, tf::RectTransform* targetCoins);

    /// Seconds of the scatter leg of every flight.
    static constexpr float kScatterSeconds = 0.4f;
    /// Seconds after the start of a flight at which the counter is refreshed.
    static constexpr float kCounterDelaySeconds = 1.5f;

  private:
    enum class Arrival { Win, Silent, Plain };
    /// Second-leg length: negative draws 0.8..1.2 seconds per coin.
    void Fly(tf::RectTransform* from, tf::RectTransform* to, float secondLegSeconds, Arrival arrival);
    void Arrived(tf::RectTransform& coinRect, Arrival arrival);
    tf::Routine RefreshCounterLater();
};
