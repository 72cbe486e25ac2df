#include "SimFlags.h"

#include <cstdint>
#include <type_traits>

namespace {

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

}  // namespace

const char* SimUsage() {
    return "usage: tilefall-sim [options]\n"
           "  --data-dir DIR     keep the save data in DIR (default: the user's data folder)\n"
           "  --assets DIR       play the game's data in DIR (default: found beside the program or\n"
           "                     where it is installed)\n"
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
           "  --verbose          print the game's whole debug log (default: warnings and errors)\n";
}

std::optional<SimOptions> ParseSimFlags(int argc, char** argv, std::string* error) {
    SimOptions o;
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == "--data-dir" || a == "--assets" || a == "--seed" || a == "--frames" ||
                                a == "--dt" || a == "--level" || a == "--attempts" || a == "--report";
        std::string v;
        if (takesValue) {
            if (i + 1 >= argc) return fail(a + " needs a value");
            v = argv[++i];
        }
        auto number = [&](auto& out, int minimum) {
            using T = std::remove_reference_t<decltype(out)>;
            auto n = ParseNumber<std::conditional_t<std::is_same_v<T, float>, float, std::uint32_t>>(v);
            if (!n || (!std::is_same_v<T, float> && static_cast<long long>(*n) < minimum)) return false;
            out = static_cast<T>(*n);
            return true;
        };
        const std::string needsNumber = a + " needs a number, got '" + v + "'";
        if (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0) {
            continue;  // read by DataFolder
        } else if (a == "--seed") {
            if (!number(o.seed, 0)) return fail(needsNumber);
        } else if (a == "--frames") {
            if (!number(o.frames, 0)) return fail(needsNumber);
        } else if (a == "--dt") {
            if (!number(o.dt, 0)) return fail(needsNumber);
        } else if (a == "--level") {
            if (!number(o.level, 1)) return fail(needsNumber);
        } else if (a == "--attempts") {
            if (!number(o.attempts, 1)) return fail(needsNumber);
        } else if (a == "--assets") {
            if (v.empty()) return fail("--assets needs a data folder");
            o.assetsDir = v;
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
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.playOn && (!o.bot || o.attempts == 0)) return fail("--play-on needs --bot and --attempts");
    // The saved level, read after loading; play-on leaves it as it is saved.
    if (o.attempts > 0 && o.level == 0 && !o.playOn) o.level = -1;
    return o;
}
