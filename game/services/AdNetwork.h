#pragma once

#include <functional>

/// The ad service the facade talks to: a real ad SDK on a phone, AdCardNetwork in the desktop
/// window, SimulatedAdNetwork in the headless runner and tests.
/// Answers come back through the callbacks, on the game thread, during Tick.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    /// Shows the banner (it stays up).
    virtual void ShowBanner() = 0;
    /// Opens a full-screen ad; `onClosed(true)` when the player closed it, `(false)` when it could
    /// not be shown. A request while one is open is ignored.
    virtual void ShowInterstitial(std::function<void(bool shown)> onClosed) = 0;
    /// Shows a rewarded video; `onFinished(true)` when the reward was earned, `(false)` when the ad
    /// failed. A newer request replaces one in flight, whose callback is then never called.
    virtual void ShowRewarded(std::function<void(bool rewarded)> onFinished) = 0;
    /// A full-screen ad (interstitial or rewarded video) is up now.
    virtual bool isShowingAd() const = 0;
    /// Advances the network by `unscaledSeconds` of real time.
    virtual void Tick(float unscaledSeconds) = 0;
};
