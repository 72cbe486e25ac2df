// save_kill_check: kills the headless runner at seeded random moments while the bot plays on through
// the screens, and after every kill checks that the save survived: the file is whole and was not set
// aside, the game loads it without a word, and no value the player had moves backwards (level,
// highest level, coins, progress, skins owned).
//
//   save_kill_check --sim PATH --work DIR [--kills N] [--seed S] [--max-ms M]
//
// Each kill: the runner starts on the save left by the last one, plays for a moment drawn from the
// seed (0 to M milliseconds), is stopped (SIGSTOP) so the save can be read as it stands, and is then
// killed (SIGKILL). The moments are the seed's; what the runner is doing at each depends on the
// machine's speed. Prints one line per problem and a summary; exits 1 when anything went wrong.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/persistence/Utils.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string sim;
    fs::path work;
    int kills = 12;
    uint32_t seed = 1;
    int maxMs = 800;
};

/// What the player has, as a save file holds it or as the game loads it.
struct Progress {
    std::optional<int64_t> level, maxLevel, coins, progress;
    std::set<std::string> skins;
    bool pastLastLevel = false;
};

std::string Describe(const Progress& p) {
    const auto n = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string("-"); };
    return "level " + n(p.level) + ", highest " + n(p.maxLevel) + ", coins " + n(p.coins) + ", progress " +
           n(p.progress) + ", skins " + std::to_string(p.skins.size()) +
           (p.pastLastLevel ? ", past 100" : "");
}

// The save file as another program reads it while the game is stopped: what was committed.
std::optional<Progress> ReadFile(const fs::path& file) {
    if (!fs::exists(file)) return Progress{};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_busy_timeout(db, 500);
    Progress p;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        // A fresh save whose table is not made yet holds nothing; anything else could not be read now.
        const bool fresh = std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos;
        sqlite3_close(db);
        return fresh ? std::optional<Progress>(p) : std::nullopt;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int64_t value = sqlite3_column_int64(s, 1);
        if (key == "NAME-GAME") p.level = value;
        if (key == "MAXLEVEL") p.maxLevel = value;
        if (key == "COIN") p.coins = value;
        if (key == "PROGRESS") p.progress = value;
        if (key == "100level") p.pastLastLevel = true;
        if (key.rfind("SKIN_", 0) == 0) p.skins.insert(key.substr(5));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (step != SQLITE_DONE) return std::nullopt;
    return p;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// Opens the save as the game does and loads it; every warning or error is a problem, because the game
// only ever wrote this file itself.
Progress LoadAsTheGame(const fs::path& work, std::vector<std::string>& said) {
    const tf::Log::Sink previous = tf::Log::SetSink([&](tf::LogLevel level, std::string_view line) {
        if (level != tf::LogLevel::Info) said.emplace_back(line);
    });
    tf::PreferenceStore& store = tf::PreferenceStore::Open(work);
    Utils::ResetToDefaults();
    Utils::LoadData();
    Progress p{Utils::pLevel(), Utils::pMaxLevel(), Utils::Coin(), Utils::Progress(), {}, false};
    for (const std::string& key : store.Keys()) {
        if (key.rfind("SKIN_", 0) == 0) p.skins.insert(key.substr(5));
        if (key == "100level") p.pastLastLevel = true;
    }
    tf::PreferenceStore::Close();
    tf::Log::SetSink(previous);
    return p;
}

// The ways `now` may have moved back from `then`; empty when nothing did. A bar completes by spending
// 100 of the progress at once, which a single commit in flight at the kill may have done.
std::vector<std::string> MovedBack(const Progress& then, const Progress& now, bool oneCommitApart) {
    std::vector<std::string> back;
    const auto less = [](const std::optional<int64_t>& a, const std::optional<int64_t>& b) {
        return b && (!a || *a < *b);
    };
    // Past the last level the level is drawn at random and the highest level follows it.
    if (!then.pastLastLevel && !now.pastLastLevel) {
        if (less(now.level, then.level)) back.push_back("level");
        if (less(now.maxLevel, then.maxLevel)) back.push_back("highest level");
    }
    if (less(now.coins, then.coins)) back.push_back("coins");
    if (oneCommitApart && less(now.progress, then.progress) &&
        !(now.progress && *then.progress >= 100 && *now.progress == *then.progress - 100))
        back.push_back("progress");
    for (const std::string& skin : then.skins)
        if (!now.skins.count(skin)) back.push_back("skin " + skin);
    return back;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--sim") {
            o.sim = value;
        } else if (flag == "--work") {
            o.work = value;
        } else if (flag == "--kills") {
            o.kills = std::atoi(value.c_str());
        } else if (flag == "--seed") {
            o.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (flag == "--max-ms") {
            o.maxMs = std::atoi(value.c_str());
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || o.sim.empty() || o.work.empty() || o.kills < 1 || o.maxMs < 1) return std::nullopt;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: save_kill_check --sim PATH --work DIR [--kills N] [--seed S] [--max-ms M]\n");
        return 2;
    }
    const Options& o = *options;
    fs::remove_all(o.work);
    fs::create_directories(o.work);
    const fs::path file = o.work / tf::PreferenceStore::kFileName;
    std::mt19937 moments(o.seed);

    int problems = 0, snapshots = 0, damaged = 0, movedBack = 0, failedStarts = 0, warnings = 0;
    Progress lastLoaded;
    for (int run = 0; run < o.kills; ++run) {
        const int delayMs = static_cast<int>(moments() % static_cast<uint32_t>(o.maxMs + 1));
        const std::string seed = std::to_string(o.seed * 1000u + static_cast<uint32_t>(run));
        const fs::path errors = o.work / ("run-" + std::to_string(run) + ".err");
        std::fflush(stdout);  // or the child would write what is buffered once more
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen(errors.c_str(), "w", stderr);
            execl(o.sim.c_str(), o.sim.c_str(), "--data-dir", o.work.c_str(), "--seed", seed.c_str(), "--bot",
                  "--play-on", "--attempts", "100000", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        int status = 0;
        std::optional<Progress> atKill;
        if (kill(child, SIGSTOP) == 0 && waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
            atKill = ReadFile(file);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        } else if (WIFEXITED(status) || WIFSIGNALED(status)) {
            ++failedStarts;
            std::printf("kill %d: the runner ended by itself before %d ms (status %d)\n", run, delayMs,
                        status);
        }
        const std::string label = "kill " + std::to_string(run) + " at " + std::to_string(delayMs) + " ms";

        for (const auto& entry : fs::directory_iterator(o.work)) {
            if (entry.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0) {
                ++damaged;
                std::printf("%s: the save was set aside as %s\n", label.c_str(), entry.path().c_str());
                fs::remove(entry.path());
            }
        }
        if (fs::exists(file)) {
            const std::string integrity = IntegrityCheck(file);
            if (integrity != "ok") {
                ++damaged;
                std::printf("%s: integrity check says %s\n", label.c_str(), integrity.c_str());
            }
        }
        std::error_code noFile;  // a runner stopped before it opened its stderr wrote nothing
        if (fs::file_size(errors, noFile) > 0 && !noFile) {
            ++warnings;
            std::printf("%s: the runner wrote to stderr (%s)\n", label.c_str(), errors.c_str());
        } else {
            fs::remove(errors, noFile);
        }

        std::vector<std::string> said;
        const Progress loaded = LoadAsTheGame(o.work, said);
        for (const std::string& line : said) {
            ++warnings;
            std::printf("%s: loading said: %s\n", label.c_str(), line.c_str());
        }
        const auto report = [&](const Progress& then, bool oneCommitApart, const char* since) {
            for (const std::string& what : MovedBack(then, loaded, oneCommitApart)) {
                ++movedBack;
                std::printf("%s: %s moved back since %s: then %s, now %s\n", label.c_str(), what.c_str(),
                            since, Describe(then).c_str(), Describe(loaded).c_str());
            }
        };
        report(lastLoaded, false, "the last start");
        if (atKill) {
            ++snapshots;
            report(*atKill, true, "the moment of the kill");
        }
        lastLoaded = loaded;
    }

    // And the game still plays on from what is left.
    const std::string finalRun =
        o.sim + " --data-dir " + o.work.string() + " --seed 1 --bot --play-on --attempts 1";
    const bool plays = std::system((finalRun + " > /dev/null").c_str()) == 0;
    if (!plays) {
        ++failedStarts;
        std::printf("the runner could not play on from the save left: %s\n", finalRun.c_str());
    }
    problems = damaged + movedBack + failedStarts + warnings;
    std::printf(
        "%d kills (%d read at the moment of the kill): %d damaged saves, %d values moved back, "
        "%d failed restarts, %d warnings; at the end %s\n",
        o.kills, snapshots, damaged, movedBack, failedStarts, warnings, Describe(lastLoaded).c_str());
    return problems == 0 ? 0 : 1;
}
