#pragma once

#include <functional>

#include "game/services/AdNetwork.h"

/// An ad network without ads, for the headless runner and tests: rewarded videos
/// pay out after `rewardedSeconds`, interstitials close after `interstitialSeconds`, the banner is
/// a flag. Failures are reported on the next Tick.
class SimulatedAdNetwork : public AdNetwork {
  public:
    /// Length of a rewarded video, seconds.
    float rewardedSeconds = 1.5f;
    /// Time until the player closes an interstitial, seconds.
    float interstitialSeconds = 2.0f;
    /// Rewarded ads fail (no fill) while set.
    bool failRewarded = false;
    /// Interstitials fail to show while set.
    bool failInterstitial = false;

    void ShowBanner() override;
    void ShowInterstitial(std::function<void(bool shown)> onClosed) override;
    void ShowRewarded(std::function<void(bool rewarded)> onFinished) override;
    void Tick(float unscaledSeconds) override;
    bool isShowingAd() const override;

    bool bannerVisible() const { return bannerVisible_; }
    bool interstitialOpen() const { return static_cast<bool>(interstitial_.done); }
    bool rewardedOpen() const { return static_cast<bool>(rewarded_.done); }
    /// Interstitials opened so far (failed ones not counted).
    int interstitialsShown() const { return interstitialsShown_; }
    /// Rewarded videos started so far (failed ones not counted).
    int rewardedShown() const { return rewardedShown_; }

  private:
    struct Pending {
        std::function<void(bool)> done;
        double remaining = 0.0;  // seconds
        bool succeeds = true;
    };
    /// Counts `pending` down; when due, empties it and calls its callback.
    static void Advance(Pending& pending, float seconds);

    bool bannerVisible_ = false;
    Pending interstitial_;
    Pending rewarded_;
    int interstitialsShown_ = 0;
    int rewardedShown_ = 0;
};
