// libFuzzer target: the save-value loader (Utils::LoadData over the preference store) on save files
// whose rows hold anything SQLite can hold. After each load it checks what a player must be able to
// count on: every value in memory is in its range, nothing saved is lost (a value the loader replaced
// either read as a number or is kept in prefs_unreadable), no key is made up, and the save the load
// left loads again to the same values and file, silently.
//
// An input is lines, one row each: a key byte, a type byte, then the value. Key bytes: G "NAME-GAME",
// M "MAXLEVEL", V "VFX", U "MUSIC", B "VIBRATOR", C "COIN", P "PROGRESS", R "RATE", S "SKINCURRENT",
// L "LEVELPROGRESSBOSS", N "NEXTSKINGET", H "100level", s "SKIN_stickman", i "SKIN_imposter",
// n "SKIN_ninja", k "SKIN_" + the value; any other byte picks one of them by its value. Type bytes:
// i integer (decimal), r real (decimal), b blob (the bytes), anything else text (the bytes). A line
// "#" makes prefs_unreadable a view, so keeping a value aside fails.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/persistence/Utils.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::pair<char, std::string>> kKeys = {
    {'G', "NAME-GAME"},     {'M', "MAXLEVEL"},
    {'V', "VFX"},           {'U', "MUSIC"},
    {'B', "VIBRATOR"},      {'C', "COIN"},
    {'P', "PROGRESS"},      {'R', "RATE"},
    {'S', "SKINCURRENT"},   {'L', "LEVELPROGRESSBOSS"},
    {'N', "NEXTSKINGET"},   {'H', "100level"},
    {'s', "SKIN_stickman"}, {'i', "SKIN_imposter"},
    {'n', "SKIN_ninja"},
};
// The keys LoadData reads and writes back as integers.
const std::set<std::string> kNumberKeys = {
    "NAME-GAME", "MAXLEVEL", "VFX", "MUSIC", "VIBRATOR", "COIN", "PROGRESS", "RATE", "LEVELPROGRESSBOSS"};

struct Row {
    std::string key;
    char type;  // 'i', 'r', 'b' or 't'
    std::string value;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "save-value loader: %s\n", what.c_str());
    std::abort();
}

std::vector<Row> Decode(std::string_view input, bool& viewForKept) {
    std::vector<Row> rows;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line == "#") {
            viewForKept = true;
            continue;
        }
        if (line.size() < 2) continue;
        Row row;
        const char selector = line[0];
        row.type = line[1] == 'i' || line[1] == 'r' || line[1] == 'b' ? line[1] : 't';
        row.value = std::string(line.substr(2));
        if (selector == 'k') {
            row.key = "SKIN_" + row.value;
        } else {
            row.key = kKeys[static_cast<unsigned char>(selector) % kKeys.size()].second;
            for (const auto& [byte, key] : kKeys)
                if (byte == selector) row.key = key;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

class Db {
  public:
    explicit Db(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Fail("cannot open " + file.string());
    }
    ~Db() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(sql + ": " + sqlite3_errmsg(db_));
    }
    void Insert(const Row& row) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2)", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
        if (row.type == 'i') {
            sqlite3_bind_int64(s, 2, std::strtoll(row.value.c_str(), nullptr, 10));
        } else if (row.type == 'r') {
            sqlite3_bind_double(s, 2, std::strtod(row.value.c_str(), nullptr));
        } else if (row.type == 'b') {
            sqlite3_bind_blob(s, 2, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(s, 2, row.value.data(), static_cast<int>(row.value.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(s);  // a NaN real binds as NULL, which the table refuses: no row, as in any save
        sqlite3_finalize(s);
    }
    // key -> "type quote hex" of each value of `table` (exact, embedded NULs too); empty without the table.
    std::map<std::string, std::string> Read(const std::string& table) {
        std::map<std::string, std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(
                db_,
                ("SELECT key, typeof(value) || ' ' || quote(value) || ' ' || hex(value) FROM " + table)
                    .c_str(),
                -1, &s, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            out[std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)))] =
                reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        }
        sqlite3_finalize(s);
        return out;
    }
    // What SQLite's integer affinity makes of the value under `key`: an integer, or nothing.
    std::optional<int64_t> IntegerAffinity(const std::string& key) {
        Exec("CREATE TEMP TABLE IF NOT EXISTS affinity(value INTEGER)");
        Exec("DELETE FROM affinity");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO affinity SELECT value FROM prefs WHERE key = ?1", -1, &s,
                           nullptr);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
        std::optional<int64_t> number;
        sqlite3_prepare_v2(db_, "SELECT value FROM affinity WHERE typeof(value) = 'integer'", -1, &s,
                           nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) number = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return number;
    }

  private:
    sqlite3* db_ = nullptr;
};

struct Held {
    int32_t pLevel, pMaxLevel, coin, progress, strip;
    bool sound, music, vibrator, rate;
    std::string skin;
    bool operator==(const Held&) const = default;
};

Held Now() {
    return {Utils::pLevel(), Utils::pMaxLevel(), Utils::Coin(),     Utils::Progress(), Utils::LevelProgress(),
            Utils::Sound(),  Utils::Music(),     Utils::Vibrator(), Utils::Rate(),     Utils::SKIN()};
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
        return base / ("tilefall-fuzz-saves-" + std::to_string(::getpid()));
    }();
    return folder;
}

// The warnings of a load; a load whose side table cannot be written also logs errors, which name the table.
std::vector<std::string> LoadCapturingWarnings() {
    std::vector<std::string> warnings;
    const tf::Log::Sink previous = tf::Log::SetSink([&](tf::LogLevel level, std::string_view line) {
        if (level == tf::LogLevel::Warning) warnings.emplace_back(line);
        if (level == tf::LogLevel::Error && line.find("prefs_unreadable") == std::string_view::npos)
            Fail("an error: " + std::string(line));
    });
    tf::PreferenceStore::Open(Folder());
    Utils::ResetToDefaults();
    Utils::LoadData();
    tf::Log::SetSink(previous);
    return warnings;
}

int64_t Clamp(int64_t v, int64_t low, int64_t high) {
    return v < low ? low : v > high ? high : v;
}

void Check(const std::vector<Row>& rows, bool viewForKept) {
    const fs::path file = Folder() / "prefs.sqlite3";
    std::map<std::string, std::string> before;
    std::map<std::string, std::optional<int64_t>> affinity;
    {
        Db db(file);
        db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        if (viewForKept) db.Exec("CREATE VIEW prefs_unreadable AS SELECT 1 AS key, 2 AS value");
        for (const Row& row : rows)
            db.Insert(row);
        before = db.Read("prefs");
        for (const auto& entry : before)
            affinity[entry.first] = db.IntegerAffinity(entry.first);
    }

    const std::vector<std::string> warnings = LoadCapturingWarnings();
    const Held held = Now();
    tf::PreferenceStore::Close();

    // Ranges.
    if (held.pLevel < 1 || held.pLevel > Utils::ALL_LEVEL) Fail("level " + std::to_string(held.pLevel));
    if (held.pMaxLevel < held.pLevel) Fail("highest level below the level");
    if (held.coin < 0 || held.progress < 0) Fail("a negative count");
    if (held.strip < 1 || held.strip > 5) Fail("strip point " + std::to_string(held.strip));
    if (held.skin.empty()) Fail("no worn skin");

    std::map<std::string, std::string> after, kept;
    {
        Db db(file);
        after = db.Read("prefs");
        if (!viewForKept) kept = db.Read("prefs_unreadable");
    }
    const auto keptAside = [&](const std::string& key) {
        const auto it = kept.find(key);
        return it != kept.end() && it->second == before.at(key);
    };
    const auto readsAsCount = [&](const std::string& key) {
        const std::optional<int64_t> n = affinity.at(key);
        return n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max();
    };

    // Nothing saved is lost, and no key is made up.
    for (const auto& [key, value] : before) {
        const auto now = after.find(key);
        if (now == after.end()) Fail("\"" + key + "\" was removed");
        if (now->second == value) continue;
        if (keptAside(key)) continue;
        if (kNumberKeys.count(key) && readsAsCount(key)) continue;
        if (key == "SKINCURRENT" && value == "text '' ") continue;
        if (key.rfind("SKIN_", 0) == 0 && now->second == "integer 1 31") continue;  // owning is presence
        Fail("\"" + key + "\" went from " + value + " to " + now->second + " and was not kept");
    }
    for (const auto& [key, value] : after) {
        if (before.count(key)) continue;
        if (kNumberKeys.count(key) || key == "SKINCURRENT" || key == "SKIN_stickman") continue;
        Fail("loading made up \"" + key + "\" = " + value);
    }
    for (const std::string& key : kNumberKeys) {
        const auto it = after.find(key);
        if (it == after.end()) Fail("\"" + key + "\" is missing after loading");
        const bool integer = it->second.rfind("integer ", 0) == 0;
        const bool leftAsSaved = viewForKept && before.count(key) && it->second == before.at(key);
        if (!integer && !leftAsSaved) Fail("\"" + key + "\" holds " + it->second + " after loading");
    }

    // The counters are what the saved numbers say, bounded.
    const bool firstRun = !before.count("NAME-GAME");
    const auto expectedCount = [&](const std::string& key) -> int64_t {
        if (!before.count(key) || !affinity.at(key)) return 0;
        return Clamp(*affinity.at(key), 0, std::numeric_limits<int32_t>::max());
    };
    if (held.coin != expectedCount("COIN")) Fail("coins " + std::to_string(held.coin));
    if (held.progress != expectedCount("PROGRESS")) Fail("progress " + std::to_string(held.progress));
    int64_t strip = 1;
    if (before.count("LEVELPROGRESSBOSS") && affinity.at("LEVELPROGRESSBOSS")) {
        strip = *affinity.at("LEVELPROGRESSBOSS");
        if (strip < 1 || strip > 5) strip = 1;
    }
    if (held.strip != strip) Fail("strip " + std::to_string(held.strip));
    const auto expectedSwitch = [&](const std::string& key, bool fallback) {
        if (!before.count(key)) return firstRun && fallback;
        if (!affinity.at(key)) return fallback;
        return *affinity.at(key) == 1;
    };
    if (held.sound != expectedSwitch("VFX", true) || held.music != expectedSwitch("MUSIC", true) ||
        held.vibrator != expectedSwitch("VIBRATOR", true) || held.rate != expectedSwitch("RATE", false))
        Fail("a switch");
    // A saved highest level that reads as a number never drops.
    if (!before.count("100level") && before.count("MAXLEVEL") && readsAsCount("MAXLEVEL") &&
        held.pMaxLevel < *affinity.at("MAXLEVEL"))
        Fail("the highest level dropped to " + std::to_string(held.pMaxLevel));

    for (const std::string& line : warnings) {
        bool named = false;
        for (const auto& entry : kKeys)
            named = named || line.find("\"" + entry.second + "\"") != std::string::npos;
        if (!named) Fail("a warning names no key: " + line);
        if (line.size() > 400) Fail("a warning of " + std::to_string(line.size()) + " characters");
    }

    // What the load left loads again to the same values and the same file, and silently.
    const std::vector<std::string> again = LoadCapturingWarnings();
    const Held heldAgain = Now();
    tf::PreferenceStore::Close();
    if (!(heldAgain == held)) Fail("a second load holds other values");
    {
        Db db(file);
        if (db.Read("prefs") != after) Fail("a second load changed the file");
        if (!viewForKept && db.Read("prefs_unreadable") != kept) Fail("a second load kept more");
    }
    if (!viewForKept && !again.empty()) Fail("a second load warns: " + again.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return -1;
    bool viewForKept = false;
    const std::vector<Row> rows =
        Decode(std::string_view(reinterpret_cast<const char*>(data), size), viewForKept);
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    Check(rows, viewForKept);
    fs::remove_all(Folder(), ec);
    return 0;
}
