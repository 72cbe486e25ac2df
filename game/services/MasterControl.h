#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "game/services/MasterAdsController.h"

class AdNetwork;
class AnalyticsManager;

/// The facade through which the game asks for banners, interstitials and rewarded ads. One for
/// the whole run, owned by the program and outliving scenes; reached through `Instance`.
///
///     MasterControl services(std::make_unique<SimulatedAdNetwork>());
///     services.SetDataFolder(dataDir);
///     services.Init();                    // loads the save data first
///     ... every frame: services.Tick(unscaledSeconds);
class MasterControl {
  public:
    /// The registered facade, or null. The first one created registers itself; later ones don't
    /// (and their Init does nothing).
    static MasterControl* Instance() { return registered_; }

    /// `network` shows the ads; the facade keeps it for the run.
    explicit MasterControl(std::unique_ptr<AdNetwork> network, bool turnOffAdsForTest = false);
    ~MasterControl();
    MasterControl(const MasterControl&) = delete;
    MasterControl& operator=(const MasterControl&) = delete;

    /// Test mode: no banners or interstitials, rewarded ads pay out at once.
    bool turnOffAdsForTest = false;

    /// Folder of the analytics events file; set before Init. Without one, events are only logged.
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    /// Replaces the pacing clock (seconds). By default it is the wall time read once when the facade
    /// was made plus the seconds passed to Tick, so nothing reads the wall clock during play.
    void SetClock(MasterAdsController::Clock now) { clock_ = std::move(now); }
    /// The pacing clock now, seconds.
    double Now() const;

    /// Start-up, once per run: loads the save data first, then starts the ad layer (the pacing
    /// stamp becomes now) and analytics.
    void Init();
    /// Init has run.
    bool isInitialised() const { return isInit; }
    /// Shows the banner; nothing in test mode.
    void ShowBanner();
    /// False in test mode or when the pacing refuses; true when the request reaches the ad layer.
    bool ShowInterstitialAd();
    /// Calls `rewardCallBack(true)` once the reward is earned, `(false)` when the ad fails, then
    /// forgets it. A newer request replaces the kept callback, which is then never called. In test
    /// mode the callback gets true at once.
    void ShowRewardedAd(std::function<void(bool)> rewardCallBack);
    /// A full-screen ad is up (never in test mode); the game's sound holds meanwhile.
    bool isShowingAd() const;
    /// Advances the ad layer; the program calls it every frame with unscaled seconds.
    void Tick(float unscaledSeconds);

    AdNetwork& network() { return *network_; }
    MasterAdsController& adsController() { return ads_; }
    /// The analytics recorder, made by Init; null before.
    AnalyticsManager* analytics() { return analytics_.get(); }

  private:
    static inline MasterControl* registered_ = nullptr;
    void OnRewardedFinished(bool rewarded);

    std::unique_ptr<AdNetwork> network_;
    MasterAdsController ads_;
    std::unique_ptr<AnalyticsManager> analytics_;
    std::function<void(bool)> rewardCallBack_;
    std::optional<std::filesystem::path> dataFolder_;
    MasterAdsController::Clock clock_;
    double startSeconds_ = 0.0;
    double tickedSeconds_ = 0.0;
    bool isInit = false;
};
