#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Object.h"
#include "game/services/AdNetwork.h"

class AdCard;
class BannerCard;
namespace tf {
class Scene;
}  // namespace tf

/// The ad network of the windowed game on desktop: a full-screen ad plays as an AdCard over the
/// active scene (built into it on the first ad), counting its seconds down in real (unscaled)
/// time, so it runs on while the game's time is paused. One card at a time:
///
/// - a rewarded video pays out (`onFinished(true)`) when its countdown ends; its close button
///   appears after `rewardedCloseDelay` and asks first, holding the video: the reward needs the
///   whole video. Keep watching goes on; close (the question's, or the close button again) ends
///   it without the reward (`onFinished(false)`);
/// - an interstitial closes itself after its seconds (`onClosed(true)`); its close button appears
///   after `interstitialCloseDelay` and closes it sooner;
/// - a rewarded request replaces an interstitial on the card (which counts as closed) or an
///   earlier rewarded video (whose callback is then never called); an interstitial asked for while
///   a rewarded video plays is not shown (`onClosed(false)`);
/// - without a scene to show the card in, the ad fails.
///
/// Answers come back during Tick, never from inside the ad request or the button press.
/// The banner is a BannerCard in the active scene's banner strip, shown once asked for (and in a
/// later scene that has a strip too).
class AdCardNetwork : public AdNetwork {
  public:
    /// Length of a rewarded video, seconds.
    float rewardedSeconds = 5.0f;
    /// Time an interstitial stays up, seconds.
    float interstitialSeconds = 3.0f;
    /// Time before an interstitial's close button appears, seconds.
    float interstitialCloseDelay = 1.0f;
    /// Time before a rewarded video's close button appears, seconds.
    float rewardedCloseDelay = 3.0f;

    AdCardNetwork() = default;
    ~AdCardNetwork() override;
    AdCardNetwork(const AdCardNetwork&) = delete;
    AdCardNetwork& operator=(const AdCardNetwork&) = delete;

    void ShowBanner() override;
    void ShowInterstitial(std::function<void(bool shown)> onClosed) override;
    void ShowRewarded(std::function<void(bool rewarded)> onFinished) override;
    void Tick(float unscaledSeconds) override;
    bool isShowingAd() const override;

    /// The player pressed the card's close button: an interstitial ends on the next Tick; a
    /// rewarded video asks whether to close without the reward, and ends when asked already.
    /// Nothing while the close button is not offered.
    void PressClose();
    /// The player answered the close question: keep watching (the video goes on) or leave (it
    /// ends on the next Tick without the reward).
    void PressResume();
    void PressLeave();
    /// A rewarded video holds on the close question.
    bool asking() const { return asking_; }

    bool bannerVisible() const { return bannerVisible_; }
    bool rewardedOpen() const { return kind_ == Kind::Rewarded; }
    bool interstitialOpen() const { return kind_ == Kind::Interstitial; }
    /// Seconds the open ad has left; 0 when none is open.
    float secondsLeft() const;
    /// The card the open ad shows on, or null.
    AdCard* card() const;
    /// Interstitials opened so far (refused ones not counted).
    int interstitialsShown() const { return interstitialsShown_; }
    /// Rewarded videos started so far (failed ones not counted).
    int rewardedShown() const { return rewardedShown_; }

  private:
    enum class Kind { None, Rewarded, Interstitial };

    /// Opens the card for the current ad in the active scene; false when there is no scene.
    bool Present();
    /// Shows the banner card of the active scene, once per scene.
    void PlaceBanner();
    bool Closable() const;
    /// Ends the open ad: the card goes, then `done(result)` is called.
    void Finish(bool result);

    bool bannerVisible_ = false;
    Kind kind_ = Kind::None;
    std::function<void(bool)> done_;
    double total_ = 0.0;    // seconds
    double elapsed_ = 0.0;  // seconds
    bool closePressed_ = false;
    bool asking_ = false;
    bool failPending_ = false;
    struct Answer {
        std::function<void(bool)> done;
        bool result = false;
    };
    /// Answers decided inside a request (a refused or replaced interstitial), given on the next Tick.
    std::vector<Answer> answers_;
    tf::Handle<AdCard> card_;
    tf::Handle<BannerCard> banner_;
    /// The scene last searched for a banner strip.
    const tf::Scene* bannerScene_ = nullptr;
    int interstitialsShown_ = 0;
    int rewardedShown_ = 0;
};
