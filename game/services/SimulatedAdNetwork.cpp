#include "game/services/SimulatedAdNetwork.h"

#include <utility>

#include "engine/log/Log.h"

void SimulatedAdNetwork::ShowBanner() {
    if (!bannerVisible_) tf::Log::Info("Ads: banner shown");
    bannerVisible_ = true;
}

void SimulatedAdNetwork::ShowInterstitial(std::function<void(bool shown)> onClosed) {
    if (interstitial_.done) return;
    interstitial_ = {std::move(onClosed), failInterstitial ? 0.0f : interstitialSeconds, !failInterstitial};
    if (!failInterstitial) {
        ++interstitialsShown_;
        tf::Log::Info("Ads: interstitial opened");
    }
}

void SimulatedAdNetwork::ShowRewarded(std::function<void(bool rewarded)> onFinished) {
    rewarded_ = {std::move(onFinished), failRewarded ? 0.0f : rewardedSeconds, !failRewarded};
    if (!failRewarded) {
        ++rewardedShown_;
        tf::Log::Info("Ads: rewarded video started");
    }
}

void SimulatedAdNetwork::Advance(Pending& pending, float seconds) {
    if (!pending.done) return;
    pending.remaining -= seconds;
    // Frame times do not add up exactly; a microsecond short of the end is the end.
    if (pending.remaining > 1e-6) return;
    // Emptied before the call, so the callback may ask for the next ad at once.
    auto done = std::move(pending.done);
    pending.done = nullptr;
    const bool succeeds = pending.succeeds;
    done(succeeds);
}

void SimulatedAdNetwork::Tick(float unscaledSeconds) {
    Advance(interstitial_, unscaledSeconds);
    Advance(rewarded_, unscaledSeconds);
}

bool SimulatedAdNetwork::isShowingAd() const {
    // A failed request is only waiting for its answer; nothing shows.
    return (interstitial_.done && interstitial_.succeeds) || (rewarded_.done && rewarded_.succeeds);
}
