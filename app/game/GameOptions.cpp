/*
 * Turns the program's arguments into a GameOptions, or into one line of text that says what was
 * refused. Each pass of the loop has tf::ReadCommandLineFlag read a flag, with Needs telling it
 * which flags want a value, and an if chain then checks that value and stores it. The first
 * refusal ends the parse, so a caller gets a whole set of options or none. Paths are stored as
 * given; opening them is left to GameProgram.
 */
#include "GameOptions.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/assets/CommandLine.h"
#include "engine/assets/ParseNumber.h"
#include "game/persistence/Utils.h"

namespace {

/// The smallest and largest window side, screen pixels.
constexpr long long kMinWindowSide = 64;
// Needs and GameUsage spell these limits out as text, so a change here has to be made there too.
constexpr long long kMaxWindowSide = 16384;

/// Game-clock seconds: a finite time from the start on.
bool ParseSeconds(const std::string& text, double& out) {
    double seconds = 0.0;
    // The finite check is needed beside the sign check: a NaN compares false with everything and
    // infinity is above 0, so both would pass `seconds < 0.0`. On refusal `out` keeps its old
    // value.
    if (!tf::ParseDouble(text, seconds) || !std::isfinite(seconds) || seconds < 0.0) return false;
    out = seconds;
    return true;
}

/// What a flag needs, for the line that refuses it; null for a flag that takes no value.
const char* Needs(const std::string& flag) {
    // A flag that takes a value has to be named both here and in the chain of ParseGameOptions;
    // without a line here it counts as one that takes none.
    if (flag == "--data-dir") return "a folder";
    if (flag == "--assets") return "a data folder";
    if (flag == "--script") return "a file";
    if (flag == "--seed") return "a whole number from 0 to 4294967295";
    if (flag == "--level") return "a level number from 1 to 100";
    if (flag == "--window") return "WIDTHxHEIGHT, each 64 to 16384 (e.g. 540x960)";
    if (flag == "--screenshot") return "SECONDS:FILE.png (e.g. 4.5:menu.png)";
    if (flag == "--record-audio") return "a file name (e.g. run.wav)";
    if (flag == "--quit-after") return "seconds of 0 or more";
    return nullptr;
}

}  // namespace

const char* GameUsage() {
    // Adjacent literals join into one string that lives as long as the program, so the caller
    // frees nothing. The defaults quoted in it repeat the initial values in GameOptions.
    return "usage: tilefall [options]\n"
           "  --data-dir DIR              keep the save data in DIR (default: the user's data folder)\n"
           "  --assets DIR                play the game's data in DIR (default: found beside the program\n"
           "                              or where it is installed)\n"
           "  --seed N                    seed of the game's random generator (default 1)\n"
           "  --level N                   start on level N, 1 to 100 (written to the save)\n"
           "  --test-build                test build: no ads, rewards at once, test tools shown\n"
           "  --window WxH                window size, each side 64 to 16384 (default 540x960)\n"
           "  --fullscreen                cover the screen\n"
           "  --script FILE               play input from FILE, one action a line:\n"
           "                                SECONDS press|drag|release X Y   (window pixels, top-left "
           "origin)\n"
           "                                SECONDS key|keydown|keyup NAME   (space, enter, escape, back,\n"
           "                                                                  left, right, up, down, w, a, "
           "s, d)\n"
           "  --screenshot SECONDS:FILE   write the window to FILE (PNG) at that time; repeatable\n"
           "  --record-audio FILE.wav     record the game's sound to FILE (32-bit float stereo, 48 kHz) "
           "in step\n"
           "                              with the game clock\n"
           "  --quit-after SECONDS        end after that much game time\n"
           "  --fps                       print 'frames N median_ms X p99_ms Y' (update + render per frame) "
           "at exit\n"
           "  --verbose                   print the game's whole debug log\n"
           "  --help                      print this text\n"
           "Times are game-clock seconds since start. With a script, screenshots or a recording the game\n"
           "runs exactly one 1/60 s step per frame, so a run is the same every time.\n";
}

std::optional<GameOptions> ParseGameOptions(int argc, char** argv, std::string* error) {
    GameOptions o;
    // Returns nullopt so that `return fail(...)` records the reason and leaves in one step;
    // `error` may be null when the caller wants no text.
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const tf::CommandLineFlag read = tf::ReadCommandLineFlag(argc, argv, i, Needs);
        if (!read.refusal.empty()) return fail(read.refusal);
        const std::string& flag = read.name;
        const std::string& value = read.value;
        const std::string refused = read.Refused();
        // long long holds the whole seed range on every platform, so the range check comes before
        // any narrowing cast.
        long long whole = 0;
        if (flag == "--data-dir") {
            o.dataDir = value;
        } else if (flag == "--assets") {
            o.assetsDir = value;
        } else if (flag == "--script") {
            o.scriptPath = value;
        } else if (flag == "--seed") {
            // 4294967295 is taken and 4294967296 refused; cast unchecked, the latter would wrap to
            // seed 0.
            if (!tf::ParseWholeNumber(value, 0, UINT32_MAX, whole)) return fail(refused);
            o.seed = static_cast<std::uint32_t>(whole);
        } else if (flag == "--level") {
            // Starts at 1 because 0 in GameOptions means the saved level is kept.
            if (!tf::ParseWholeNumber(value, 1, Utils::ALL_LEVEL, whole)) return fail(refused);
            o.level = static_cast<int>(whole);
        } else if (flag == "--window") {
            // For "540x960" x is 3, so the parts are "540" and "960". The npos test has to come
            // first: npos + 1 wraps to 0, and the second part would be the whole text.
            const size_t x = value.find('x');
            long long width = 0, height = 0;
            if (x == std::string::npos ||
                !tf::ParseWholeNumber(value.substr(0, x), kMinWindowSide, kMaxWindowSide, width) ||
                !tf::ParseWholeNumber(value.substr(x + 1), kMinWindowSide, kMaxWindowSide, height))
                return fail(refused);
            o.width = static_cast<int>(width);
            o.height = static_cast<int>(height);
        } else if (flag == "--screenshot") {
            // Splits at the first colon only, so "4.5:C:/menu.png" gives 4.5 seconds and the file
            // "C:/menu.png".
            const size_t colon = value.find(':');
            Screenshot shot;
            if (colon == std::string::npos || !ParseSeconds(value.substr(0, colon), shot.seconds))
                return fail(refused);
            shot.file = value.substr(colon + 1);
            // "4.5:" leaves an empty name, and a name that reads as a flag is refused as well.
            if (shot.file.empty() || tf::IsCommandLineFlag(shot.file)) return fail(refused);
            // Repeats add up here, whereas a repeated flag with a single field overwrites the
            // earlier value. The order is the command line's; GameProgram sorts by time before its
            // loop starts.
            o.screenshots.push_back(shot);
        } else if (flag == "--record-audio") {
            o.recordAudioPath = value;
        } else if (flag == "--quit-after") {
            // 0 is a valid time and ends the run at the first frame's check, while "never" is only
            // the untouched default of -1.
            if (!ParseSeconds(value, o.quitAfter)) return fail(refused);
        } else if (flag == "--test-build") {
            o.testBuild = true;
        } else if (flag == "--fullscreen") {
            o.fullscreen = true;
        } else if (flag == "--fps") {
            o.fps = true;
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad flag later on the line is still refused instead
            // of the help being shown.
            o.help = true;
        } else {
            return fail("unknown option '" + flag + "'");
        }
    }
    return o;
}
