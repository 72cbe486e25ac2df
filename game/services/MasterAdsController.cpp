/*
 * Decides whether an interstitial may open at a level, using pacing settings re-read from the
 * preference store for each decision and two pieces of state: a play counter and a stored time
 * stamp. The level picks a band, and the band picks the limit for each. Init stamps the start, a
 * closed interstitial resets both, and a paid reward moves only the stamp.
 */
#include "game/services/MasterAdsController.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/assets/ParseNumber.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

int MasterAdsController::countGame = 0;

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool ParseInt(std::string_view text, int& out) {
    text = Trim(text);
    const char* end = text.data() + text.size();
    // The number must fill the whole trimmed text, so "15s" fails, as does a value too large for
    // an int. By then "15s" has still put 15 into `out`, so callers must drop `out` on failure.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// "2,15,35,60,100" into `values`. The rule reads the first four entries, so four or more whole
// numbers are needed; otherwise `values` keeps its defaults and a warning is logged.
void ReadList(const tf::PreferenceStore& store, const char* key, std::array<int, 5>& values) {
    if (!store.HasKey(key)) return;
    const std::string text = store.GetString(key);
    std::vector<int> parsed;
    bool ok = true;
    std::string_view rest = text;
    while (ok) {
        const size_t comma = rest.find(',');
        int v = 0;
        // Without a comma, substr takes all that remains. An empty entry fails too, so
        // "2,15,35,60," is rejected as a whole despite its four numbers.
        ok = ParseInt(rest.substr(0, comma), v);
        if (ok) parsed.push_back(v);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (!ok || parsed.size() < 4) {
        tf::Log::Warning(std::string("Ad setting \"") + key + "\" = \"" + text +
                         "\" is not a list of whole numbers; using the default");
        return;
    }
    for (size_t i = 0; i < values.size() && i < parsed.size(); ++i)
        values[i] = parsed[i];
    // A shorter list (four entries) repeats its last value for the unused fifth.
    for (size_t i = parsed.size(); i < values.size(); ++i)
        values[i] = parsed.back();
}

}  // namespace

MasterAdsController::Settings MasterAdsController::Settings::Read() {
    const tf::PreferenceStore& store = tf::PreferenceStore::Shared();
    Settings s;
    ReadList(store, kLevelKey, s.level);
    ReadList(store, kPlayKey, s.play);
    ReadList(store, kTimeNormalKey, s.timeNormal);
    if (store.HasKey(kTimeRewardKey)) {
        int v = store.GetInt(kTimeRewardKey);
        // The remote settings may deliver the number as text.
        const std::string text = store.GetString(kTimeRewardKey);
        if (!text.empty() && !ParseInt(text, v)) {
            tf::Log::Warning(std::string("Ad setting \"") + kTimeRewardKey + "\" = \"" + text +
                             "\" is not a whole number; using the default");
            v = s.timeReward;
        }
        s.timeReward = v;
    }
    return s;
}

MasterAdsController::MasterAdsController(Clock now) : now_(std::move(now)) {}

void MasterAdsController::Init() {
    WriteStamp(now_());
}

int MasterAdsController::Band(const Settings& s, int level) {
    // With the default thresholds, level 20 is past 2 and 15 but below 35, so it gets band 1: two
    // plays or 55 seconds.
    if (level < s.level[0]) return -1;
    if (level < s.level[1]) return 0;
    if (level < s.level[2]) return 1;
    if (level < s.level[3]) return 2;
    return 3;
}

double MasterAdsController::SecondsSinceStamp(const Settings& s) {
    constexpr double kLongAgo = std::numeric_limits<double>::max();
    const tf::PreferenceStore& store = tf::PreferenceStore::Shared();
    if (!store.HasKey(kStampKey)) return kLongAgo;
    const std::string text = store.GetString(kStampKey);
    double stamp = 0.0;
    if (!tf::ParseDouble(text, stamp)) {
        tf::Log::Warning(std::string("Ad stamp \"") + kStampKey + "\" = \"" + text +
                         "\" is not a time; counting it as long ago");
        return kLongAgo;
    }
    const double now = now_();
    // A stamp further ahead than a reward pushes it comes from a clock that was set back; waiting
    // for that clock to catch up could take days, so it is moved to the latest time it could hold.
    if (stamp > now + s.timeReward) {
        tf::Log::Warning(std::string("Ad stamp \"") + kStampKey + "\" = \"" + text +
                         "\" lies in the future; moved to now");
        // With now at 1000 and 15 extra seconds, a stamp of 5000 becomes 1015; storing it spares
        // later calls the same correction.
        stamp = now + s.timeReward;
        WriteStamp(stamp);
    }
    // Negative while a reward's extra seconds still run, which counts as too soon for any positive
    // limit.
    return now - stamp;
}

bool MasterAdsController::CanShowInterstitial(int level) {
    const Settings s = Settings::Read();
    const int band = Band(s, level);
    if (band < 0) return false;
    // Either limit is enough. The counter is tried first, so the stamp is neither read nor
    // corrected when the counter already allows the ad.
    if (countGame >= s.play[size_t(band)]) return true;
    return SecondsSinceStamp(s) >= double(s.timeNormal[size_t(band)]);
}

void MasterAdsController::OnInterstitialClosed() {
    WriteStamp(now_());
    countGame = 0;
}

void MasterAdsController::OnRewardedPaid() {
    // Counted from now, not from the old stamp, so rewards in a row don't add up. countGame stays
    // as it is, so the play limit can still allow an ad.
    WriteStamp(now_() + Settings::Read().timeReward);
}

void MasterAdsController::WriteStamp(double seconds) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    tf::PreferenceStore::Shared().SetString(kStampKey, text);
}
