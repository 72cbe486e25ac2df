// tilefall-sim: the headless runner. Starts the engine, loads the save data and plays the
// Gameplay scene with a fixed frame time, rendering nothing: bot play, reports, benchmarks.
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "SimRunner.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Random.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"

namespace {
void Usage() {
    std::fprintf(
        stderr,
        "usage: tilefall-sim [options]\n"
        "  --data-dir DIR     keep the save data in DIR (default: the user's data folder)\n"
        "  --seed N           seed of the game's random generator (default 1)\n"
        "  --frames N         frames to step on the saved level (default 600)\n"
        "  --dt SECONDS       engine time of one frame, 0 < dt <= 1 (default 1/60)\n"
        "  --level N          first level of the attempts (sets the saved level)\n"
        "  --attempts K       play K attempts, on levels N, N+1, ...\n"
        "  --bot              a player AI presses the joystick\n"
        "  --play-on          with --bot --attempts K: K attempts from the saved level (or --level),\n"
        "                     through the win and lose screens, as a player plays on\n"
        "  --fail-ads         rewarded ads fail\n"
        "  --test-build       test build: no ads, rewards at once, test tools shown\n"
        "  --report FILE      write the attempts as JSON to FILE\n"
        "  --verbose          print the game's whole debug log (default: warnings and errors)\n");
}

template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    try {
        size_t used = 0;
        if constexpr (std::is_same_v<T, float>) {
            const float v = std::stof(text, &used);
            if (used == text.size() && v > 0.0f && v <= 1.0f) return v;
        } else {
            const long long v = std::stoll(text, &used);
            if (used == text.size() && v >= 0 && v <= 0xFFFFFFFFll) return static_cast<T>(v);
        }
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<SimOptions> Parse(int argc, char** argv) {
    SimOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--data-dir" || a == "--seed" || a == "--frames" || a == "--dt" ||
                                a == "--level" || a == "--attempts" || a == "--report";
        std::string v;
        if (takesValue) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tilefall-sim: %s needs a value\n", a.c_str());
                return std::nullopt;
            }
            v = argv[++i];
        }
        auto number = [&](auto& out, int minimum) {
            using T = std::remove_reference_t<decltype(out)>;
            auto n = ParseNumber<std::conditional_t<std::is_same_v<T, float>, float, std::uint32_t>>(v);
            if (!n || (!std::is_same_v<T, float> && static_cast<long long>(*n) < minimum)) {
                std::fprintf(stderr, "tilefall-sim: %s needs a number, got '%s'\n", a.c_str(), v.c_str());
                return false;
            }
            out = static_cast<T>(*n);
            return true;
        };
        if (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0) {
            continue;  // read by DataFolder
        } else if (a == "--seed") {
            if (!number(o.seed, 0)) return std::nullopt;
        } else if (a == "--frames") {
            if (!number(o.frames, 0)) return std::nullopt;
        } else if (a == "--dt") {
            if (!number(o.dt, 0)) return std::nullopt;
        } else if (a == "--level") {
            if (!number(o.level, 1)) return std::nullopt;
        } else if (a == "--attempts") {
            if (!number(o.attempts, 1)) return std::nullopt;
        } else if (a == "--report") {
            o.reportPath = v;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--play-on") {
            o.playOn = true;
        } else if (a == "--fail-ads") {
            o.failAds = true;
        } else if (a == "--test-build") {
            o.testBuild = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            std::fprintf(stderr, "tilefall-sim: unknown option '%s'\n", a.c_str());
            return std::nullopt;
        }
    }
    if (o.playOn && (!o.bot || o.attempts == 0)) {
        std::fprintf(stderr, "tilefall-sim: --play-on needs --bot and --attempts\n");
        return std::nullopt;
    }
    // The saved level, read after loading; play-on leaves it as it is saved.
    if (o.attempts > 0 && o.level == 0 && !o.playOn) o.level = -1;
    return o;
}
}  // namespace

int main(int argc, char** argv) {
    std::optional<SimOptions> options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    if (!options->verbose) {
        // The game logs every round's picks; a long run only needs to hear about trouble.
        tf::Log::SetSink([](tf::LogLevel level, std::string_view line) {
            if (level == tf::LogLevel::Info) return;
            std::fprintf(stderr, "%s: %.*s\n", level == tf::LogLevel::Error ? "error" : "warning",
                         static_cast<int>(line.size()), line.data());
        });
    }
    const std::optional<std::filesystem::path> dataDir = tf::DataFolder::FromArgs(argc, argv);
    if (dataDir) tf::PreferenceStore::Open(*dataDir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    tf::Random::InitState(options->seed);

    auto network = std::make_unique<SimulatedAdNetwork>();
    network->failRewarded = options->failAds;
    MasterControl services(std::move(network), options->testBuild);
    // Pacing runs on engine time, so the same seed and flags give the same run.
    double engineSeconds = 0.0;
    services.SetClock([&engineSeconds] { return engineSeconds; });
    if (dataDir) services.SetDataFolder(*dataDir);
    services.Init();  // loads the save data first

    int exitCode = 0;
    if (options->attempts > 0) {
        if (!options->playOn && options->level < 1) options->level = Utils::pLevel();
        const SimReport report = RunAttempts(*options, &engineSeconds);
        std::fputs(ReportTable(report).c_str(), stdout);
        if (!options->reportPath.empty()) {
            std::ofstream out(options->reportPath);
            out << ReportJson(report);
            if (!out) {
                std::fprintf(stderr, "tilefall-sim: could not write the report to %s\n",
                             options->reportPath.c_str());
                exitCode = 1;
            }
        }
    } else {
        const double seconds = RunFrames(*options, &engineSeconds);
        std::printf("tilefall-sim: %d frames of %.4f s (%.1f s of game time), level %d, coins %d\n",
                    options->frames, options->dt, seconds, Utils::pLevel(), Utils::Coin());
    }
    tf::PreferenceStore::Close();
    return exitCode;
}
