#pragma once

#include <array>
#include <functional>
#include <string>

/// The interstitial pacing of the ad layer. Its settings live in the preference store (the remote
/// settings replace them) and are read at every decision, with the defaults while a key is absent:
///
///   "AdSetting_level"       "2,15,35,60,100"  level thresholds L0..L4 (L4 unused)
///   "AdSetting_play"        "2,2,2,2,2"       level starts needed, per band
///   "AdSetting_time_normal" "60,55,50,48,45"  seconds needed, per band
///   "AdSetting_time_reward" 15                extra seconds after a rewarded ad
///
/// Below L0 no interstitial is shown. The band is 0 below L1, 1 below L2, 2 below L3, else 3. An
/// interstitial is allowed once `countGame` reaches the band's level starts or the seconds since the
/// stamp "TimeToShowAds" reach the band's seconds. The stamp is the time of the last interstitial
/// (or of the start), pushed later by the extra seconds when a rewarded ad pays out; it is stored as
/// the decimal text of the clock's seconds ("1714212345.250"). A missing stamp counts as long ago.
class MasterAdsController {
  public:
    /// Level starts since the last interstitial; the round loop adds 1 at every level start.
    static int countGame;

    static constexpr const char* kLevelKey = "AdSetting_level";
    static constexpr const char* kPlayKey = "AdSetting_play";
    static constexpr const char* kTimeNormalKey = "AdSetting_time_normal";
    static constexpr const char* kTimeRewardKey = "AdSetting_time_reward";
    static constexpr const char* kStampKey = "TimeToShowAds";

    /// The pacing values in effect.
    struct Settings {
        /// Level thresholds L0..L4.
        std::array<int, 5> level{2, 15, 35, 60, 100};
        /// Level starts needed per band.
        std::array<int, 5> play{2, 2, 2, 2, 2};
        /// Seconds needed per band.
        std::array<int, 5> timeNormal{60, 55, 50, 48, 45};
        /// Extra seconds after a rewarded ad.
        int timeReward = 15;

        /// The values in the shared preference store; a missing key keeps its default, a broken one
        /// too (with a warning).
        static Settings Read();
    };

    /// Seconds of some clock; only differences and the stored stamp are compared.
    using Clock = std::function<double()>;

    explicit MasterAdsController(Clock now);

    /// Start of the ad layer: the stamp becomes now.
    void Init();
    /// The pacing rule for an interstitial asked for on `level`.
    bool CanShowInterstitial(int level);
    /// An interstitial closed or failed to show: the stamp becomes now and countGame 0.
    void OnInterstitialClosed();
    /// A rewarded ad paid out: the stamp becomes now plus the extra seconds.
    void OnRewardedPaid();

    /// The band (0..3) of `level` under `settings`; -1 below L0.
    static int Band(const Settings& settings, int level);
    /// Seconds since the stamp now; a missing or unreadable stamp gives a very large number. A stamp
    /// later than now plus the extra seconds (the clock was set back) is moved there first.
    double SecondsSinceStamp(const Settings& settings);

  private:
    void WriteStamp(double seconds) const;

    Clock now_;
};
