#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace tf {
class Animator;
class Button;
class RectTransform;
class Text;
}  // namespace tf
class CoinAnimFloat;

/// The win screen's coin multiplier: a pointer sweeps over four zones worth two to five times the
/// level reward, and a rewarded ad pays the zone the pointer is in instead of the 90 coins.
class RandomSpinWheel : public tf::Component {
  public:
    /// The pointer and the wheel face; the sweep animation moves them, this logic does not.
    tf::RectTransform* arrowSpin = nullptr;
    tf::RectTransform* spinWheel = nullptr;
    /// The amount offered, "+180" to "+450".
    tf::Text* coinCollect = nullptr;
    CoinAnimFloat* coinAnimFloat = nullptr;
    /// Plays the pointer's sweep; the sweep raises X2..X5 as the pointer enters each zone.
    tf::Animator* anim = nullptr;
    /// The claim button; its action is ClickGetCoinAds.
    tf::Button* spinButton = nullptr;

    /// The level reward the wheel replaces, coins.
    static constexpr int kLevelReward = 90;

    /// Zone events, raised by the sweep animation.
    void X2();
    void X3();
    void X4();
    void X5();
    /// Asks for a rewarded ad; a success pays the current zone's coins in place of the 90.
    void ClickGetCoinAds();

    /// Coins the current zone stands for, for tests.
    int coinValue() const { return coin; }

  protected:
    void OnEnable() override;

  private:
    /// What one show of the wheel has paid; shared with the ad callbacks asked for during it, so a
    /// callback that comes late (even after the screen closed) pays once and only once.
    struct Claim {
        bool paid = false;
        int coin = kLevelReward;
    };
    void SetZone(int amount);
    /// Pays `claim` for the level `wonLevel` while the wheel still shows the show it belongs to.
    void Pay(Claim& claim, int wonLevel);

    int coin = kLevelReward;
    std::shared_ptr<Claim> claim_ = std::make_shared<Claim>();
};
