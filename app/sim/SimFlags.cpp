/*
 * Turns the command line into SimOptions and supplies the usage text. ParseSimFlags reads one flag
 * per pass, checks its value against a range and stores it, and stops at the first refusal with
 * the message in `error`. Rules that join several flags are checked after the loop, so the order
 * of flags on the command line does not matter. The ranges are written out three times, in Needs,
 * in SimUsage and in the parsing branches, and have to be changed together.
 */
#include "SimFlags.h"

#include <climits>
#include <cmath>

#include "engine/assets/CommandLine.h"
#include "engine/assets/ParseNumber.h"
#include "game/persistence/Utils.h"

namespace {

/// The most attempts one run plays: past it a run would not end this side of a year.
constexpr long long kMaxAttempts = 1000000;
/// A frame's engine time, seconds: from a millisecond (the longest attempt still counts its frames
/// in an int) to a second.
constexpr double kMinDt = 0.001;
constexpr double kMaxDt = 1.0;

/// What a flag needs, for the line that refuses it.
const char* Needs(const std::string& flag) {
    // These phrases repeat the limits that ParseSimFlags enforces: 4294967295 is UINT32_MAX,
    // 2147483647 is INT_MAX, 1000000 is kMaxAttempts, and 100 stands for Utils::ALL_LEVEL.
    if (flag == "--data-dir") return "a folder";
    if (flag == "--assets") return "a data folder";
    if (flag == "--report") return "a file";
    if (flag == "--seed") return "a whole number from 0 to 4294967295";
    if (flag == "--frames") return "a whole number from 0 to 2147483647";
    if (flag == "--attempts") return "a whole number from 1 to 1000000";
    if (flag == "--level") return "a level number from 1 to 100";
    if (flag == "--dt") return "seconds from 0.001 to 1";
    // Null covers the switches that take no value, such as --bot, as well as names that are not
    // known.
    return nullptr;
}

}  // namespace

const char* SimUsage() {
    // The defaults quoted here (seed 1, 600 frames, 1/60 s) come from the initial values in
    // SimOptions and must follow them.
    return "usage: tilefall-sim [options]\n"
           "  --data-dir DIR     keep the save data in DIR (default: the user's data folder)\n"
           "  --assets DIR       play the game's data in DIR (default: found beside the program or\n"
           "                     where it is installed)\n"
           "  --seed N           seed of the game's random generator (default 1)\n"
           "  --frames N         frames to step on the saved level, 0 to 2147483647 (default 600)\n"
           "  --dt SECONDS       engine time of one frame, 0.001 to 1 (default 1/60)\n"
           "  --level N          first level of the attempts, 1 to 100 (sets the saved level)\n"
           "  --attempts K       play K attempts, on levels N, N+1, ..., 1 to 1000000\n"
           "  --bot              a player AI presses the joystick\n"
           "  --play-on          with --bot --attempts K: K attempts from the saved level (or --level),\n"
           "                     through the win and lose screens, as a player plays on\n"
           "  --fail-ads         rewarded ads fail\n"
           "  --test-build       test build: no ads, rewards at once, test tools shown\n"
           "  --report FILE      write the attempts as JSON to FILE\n"
           "  --verbose          print the game's whole debug log (default: warnings and errors)\n";
}

std::optional<SimOptions> ParseSimFlags(int argc, char** argv, std::string* error) {
    // Fields without a flag, such as wheelEvery, claimEvery, throwAttempts and attemptSeconds,
    // leave this function with their defaults.
    SimOptions o;
    auto fail = [error](const std::string& what) {
        // The caller may pass a null `error` and still learn of the failure from the empty result.
        if (error) *error = what;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const tf::CommandLineFlag read = tf::ReadCommandLineFlag(argc, argv, i, Needs);
        if (!read.refusal.empty()) return fail(read.refusal);
        const std::string& flag = read.name;
        const std::string& value = read.value;
        const std::string refused = read.Refused();
        long long whole = 0;
        if (flag == "--data-dir") {
            o.dataDir = value;
        } else if (flag == "--assets") {
            o.assetsDir = value;
        } else if (flag == "--report") {
            o.reportPath = value;
        } else if (flag == "--seed") {
            // The range check makes the narrowing cast below lossless; the other whole-number
            // flags rely on the same order.
            if (!tf::ParseWholeNumber(value, 0, UINT32_MAX, whole)) return fail(refused);
            o.seed = static_cast<std::uint32_t>(whole);
        } else if (flag == "--frames") {
            if (!tf::ParseWholeNumber(value, 0, INT_MAX, whole)) return fail(refused);
            o.frames = static_cast<int>(whole);
        } else if (flag == "--attempts") {
            if (!tf::ParseWholeNumber(value, 1, kMaxAttempts, whole)) return fail(refused);
            o.attempts = static_cast<int>(whole);
        } else if (flag == "--level") {
            // Starting at 1 keeps 0 free to mean that no level was given, which the check after
            // the loop depends on.
            if (!tf::ParseWholeNumber(value, 1, Utils::ALL_LEVEL, whole)) return fail(refused);
            o.level = static_cast<int>(whole);
        } else if (flag == "--dt") {
            double seconds = 0.0;
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!tf::ParseDouble(value, seconds) || !(seconds >= kMinDt && seconds <= kMaxDt))
                return fail(refused);
            o.dt = static_cast<float>(seconds);
        } else if (flag == "--bot") {
            o.bot = true;
        } else if (flag == "--play-on") {
            o.playOn = true;
        } else if (flag == "--fail-ads") {
            o.failAds = true;
        } else if (flag == "--test-build") {
            o.testBuild = true;
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else {
            return fail("unknown option '" + flag + "'");
        }
    }
    // Since --attempts accepts nothing below 1, a count of 0 here means the flag was absent.
    if (o.playOn && (!o.bot || o.attempts == 0)) return fail("--play-on needs --bot and --attempts");
    // The saved level, read after loading; play-on leaves it as it is saved.
    if (o.attempts > 0 && o.level == 0 && !o.playOn) o.level = -1;
    // A level of -1 is a marker, not a level. RunAttempts adds the attempt's index to this field,
    // so the saved level has to replace the marker before the options get there.
    return o;
}
