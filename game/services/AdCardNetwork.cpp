#include "game/services/AdCardNetwork.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/content/AdCard.h"
#include "game/content/BannerCard.h"

AdCardNetwork::~AdCardNetwork() {
    if (AdCard* c = card_.get()) {
        c->onClose = nullptr;
        c->onResume = nullptr;
        c->onLeave = nullptr;
        c->Close();
    }
    if (BannerCard* b = banner_.get()) b->Hide();
}

void AdCardNetwork::ShowBanner() {
    if (!bannerVisible_) tf::Log::Info("Ads: banner shown");
    bannerVisible_ = true;
    PlaceBanner();
}

void AdCardNetwork::PlaceBanner() {
    if (banner_) return;
    tf::Scene* scene = tf::Scene::Active();
    if (!scene || scene == bannerScene_) return;
    bannerScene_ = scene;
    if (BannerCard* card = BannerCard::In(*scene)) {
        card->Show();
        banner_ = card;
    }
}

void AdCardNetwork::ShowInterstitial(std::function<void(bool shown)> onClosed) {
    if (kind_ == Kind::Interstitial) return;
    if (kind_ == Kind::Rewarded) {
        answers_.push_back({std::move(onClosed), false});
        return;
    }
    kind_ = Kind::Interstitial;
    done_ = std::move(onClosed);
    total_ = interstitialSeconds;
    elapsed_ = 0.0;
    if (!Present()) {
        failPending_ = true;
        return;
    }
    ++interstitialsShown_;
    tf::Log::Info("Ads: interstitial opened");
}

void AdCardNetwork::ShowRewarded(std::function<void(bool rewarded)> onFinished) {
    // The interstitial on the card gives way: for its caller it has closed.
    if (kind_ == Kind::Interstitial) {
        tf::Log::Info("Ads: interstitial closed");
        answers_.push_back({std::move(done_), true});
        done_ = nullptr;
    }
    kind_ = Kind::Rewarded;
    done_ = std::move(onFinished);
    total_ = rewardedSeconds;
    elapsed_ = 0.0;
    closePressed_ = false;
    asking_ = false;
    failPending_ = false;
    if (!Present()) {
        failPending_ = true;
        return;
    }
    ++rewardedShown_;
    tf::Log::Info("Ads: rewarded video started");
}

bool AdCardNetwork::Present() {
    tf::Scene* scene = tf::Scene::Active();
    if (!scene) return false;
    AdCard& c = AdCard::In(*scene);
    card_ = &c;
    c.onClose = [this] { PressClose(); };
    c.onResume = [this] { PressResume(); };
    c.onLeave = [this] { PressLeave(); };
    if (kind_ == Kind::Rewarded)
        c.Open("Rewarded video", "Watch to the end for your reward");
    else
        c.Open("Advertisement", "The game goes on in a moment");
    c.Show(secondsLeft(), static_cast<float>(total_), static_cast<float>(elapsed_), Closable(), asking_);
    return true;
}

bool AdCardNetwork::Closable() const {
    if (kind_ == Kind::None) return false;
    const float delay = kind_ == Kind::Rewarded ? rewardedCloseDelay : interstitialCloseDelay;
    return elapsed_ >= delay - 1e-6;
}

bool AdCardNetwork::isShowingAd() const {
    return kind_ != Kind::None && !failPending_;
}

float AdCardNetwork::secondsLeft() const {
    if (kind_ == Kind::None) return 0.0f;
    return static_cast<float>(std::max(0.0, total_ - elapsed_));
}

AdCard* AdCardNetwork::card() const {
    return kind_ == Kind::None ? nullptr : card_.get();
}

void AdCardNetwork::PressClose() {
    if (!Closable()) return;
    // A rewarded video asks before it gives up the reward; asked already, the close is the answer.
    if (kind_ == Kind::Rewarded && !asking_) {
        asking_ = true;
        if (AdCard* c = card_.get())
            c->Show(secondsLeft(), static_cast<float>(total_), static_cast<float>(elapsed_), true, true);
        return;
    }
    closePressed_ = true;
}

void AdCardNetwork::PressResume() {
    if (!asking_) return;
    asking_ = false;
    if (AdCard* c = card_.get())
        c->Show(secondsLeft(), static_cast<float>(total_), static_cast<float>(elapsed_), Closable(), false);
}

void AdCardNetwork::PressLeave() {
    if (asking_) closePressed_ = true;
}

void AdCardNetwork::Finish(bool result) {
    if (kind_ == Kind::Rewarded)
        tf::Log::Info(result ? "Ads: rewarded video finished" : "Ads: rewarded video ended without reward");
    else if (kind_ == Kind::Interstitial)
        tf::Log::Info("Ads: interstitial closed");
    // Emptied before the call, so the callback may ask for the next ad at once.
    auto done = std::move(done_);
    done_ = nullptr;
    kind_ = Kind::None;
    elapsed_ = 0.0;
    closePressed_ = false;
    asking_ = false;
    failPending_ = false;
    if (AdCard* c = card_.get()) c->Close();
    if (done) done(result);
}

void AdCardNetwork::Tick(float unscaledSeconds) {
    // Taken out first: an answer may ask for the next ad.
    std::vector<Answer> answers = std::move(answers_);
    answers_.clear();
    for (Answer& a : answers)
        if (a.done) a.done(a.result);
    if (bannerVisible_) PlaceBanner();
    if (kind_ == Kind::None) return;
    // The card's scene went (a scene change): the ad carries on in the new one, if there is one.
    if (failPending_ || (!card_ && !Present())) {
        Finish(false);
        return;
    }
    if (closePressed_) {
        Finish(kind_ == Kind::Interstitial);
        return;
    }
    // The video holds while the close question is up.
    if (unscaledSeconds > 0.0f && !asking_) elapsed_ += unscaledSeconds;
    // Frame times do not add up exactly; a microsecond short of the end is the end.
    if (elapsed_ >= total_ - 1e-6) {
        Finish(true);
        return;
    }
    card_->Show(secondsLeft(), static_cast<float>(total_), static_cast<float>(elapsed_), Closable(), asking_);
}
