/*
 * Passes the game's ad requests to an ad network. Test mode answers banner, interstitial and
 * rewarded requests before the network sees them, and interstitials must also pass the pacing in
 * ads_. The network's answers return through callbacks, which update ads_ and, for rewarded ads,
 * then call the game. Tick feeds both the network and the default pacing clock.
 */
#include "game/services/MasterControl.h"

#include <chrono>
#include <utility>

#include "engine/log/Log.h"
#include "game/persistence/Utils.h"
#include "game/services/AdNetwork.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SimulatedAdNetwork.h"

// ads_ gets a lambda, not a fixed time, so a clock given to SetClock later governs the pacing too.
MasterControl::MasterControl(std::unique_ptr<AdNetwork> network, bool turnOffAdsForTest)
    : turnOffAdsForTest(turnOffAdsForTest), network_(std::move(network)), ads_([this] { return Now(); }) {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    startSeconds_ = std::chrono::duration<double>(sinceEpoch).count();
    if (!network_) network_ = std::make_unique<SimulatedAdNetwork>();
    if (!registered_) registered_ = this;
}

MasterControl::~MasterControl() {
    if (registered_ == this) registered_ = nullptr;
}

double MasterControl::Now() const {
    // Made at 1000 s and ticked by 0.5 and 0.25, the default clock reads 1000.75.
    return clock_ ? clock_() : startSeconds_ + tickedSeconds_;
}

void MasterControl::Init() {
    if (isInit) return;
    if (registered_ != this) {
        tf::Log::Warning("A second service facade was made; the first one serves the run");
        return;
    }
    isInit = true;
    Utils::LoadData();
    ads_.Init();
    analytics_ = std::make_unique<AnalyticsManager>(dataFolder_);
}

void MasterControl::ShowBanner() {
    if (turnOffAdsForTest) return;
    network_->ShowBanner();
}

bool MasterControl::ShowInterstitialAd() {
    if (turnOffAdsForTest) return false;
    if (!ads_.CanShowInterstitial(Utils::pLevel())) return false;
    network_->ShowInterstitial([this](bool) { ads_.OnInterstitialClosed(); });
    return true;
}

void MasterControl::ShowRewardedAd(std::function<void(bool)> rewardCallBack) {
    if (turnOffAdsForTest) {
        if (rewardCallBack) rewardCallBack(true);
        return;
    }
    // Kept before the request goes out, so a network that answers during the call finds it.
    rewardCallBack_ = std::move(rewardCallBack);
    network_->ShowRewarded([this](bool rewarded) { OnRewardedFinished(rewarded); });
}

void MasterControl::OnRewardedFinished(bool rewarded) {
    // The pacing learns of the reward first, so a callback asking for another ad meets the updated
    // state.
    if (rewarded) ads_.OnRewardedPaid();
    // Forgotten before the call, so the callback may ask for another ad.
    auto callback = std::move(rewardCallBack_);
    rewardCallBack_ = nullptr;
    if (callback) callback(rewarded);
}

bool MasterControl::isShowingAd() const {
    return network_->isShowingAd();
}

void MasterControl::Tick(float unscaledSeconds) {
    if (unscaledSeconds > 0.0f) tickedSeconds_ += unscaledSeconds;
    network_->Tick(unscaledSeconds);
}
