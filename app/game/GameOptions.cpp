#include "GameOptions.h"

#include <charconv>
#include <cmath>

#include "engine/assets/ParseNumber.h"
#include "game/persistence/Utils.h"

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out) {
    return tf::ParseDouble(text, out) && std::isfinite(out) && out >= 0.0;
}

}  // namespace

const char* GameUsage() {
    return "usage: tilefall [options]\n"
           "  --data-dir DIR              keep the save data in DIR (default: the user's data folder)\n"
           "  --assets DIR                play the game's data in DIR (default: found beside the program\n"
           "                              or where it is installed)\n"
           "  --seed N                    seed of the game's random generator (default 1)\n"
           "  --level N                   start on level N (written to the save)\n"
           "  --test-build                test build: no ads, rewards at once, test tools shown\n"
           "  --window WxH                window size (default 540x960)\n"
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
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        std::string value;
        bool inlineValue = false;
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        const bool takesValue = flag == "--data-dir" || flag == "--assets" || flag == "--seed" ||
                                flag == "--level" || flag == "--window" || flag == "--script" ||
                                flag == "--screenshot" || flag == "--record-audio" || flag == "--quit-after";
        if (takesValue && !inlineValue) {
            if (i + 1 >= argc) return fail(flag + " needs a value");
            value = argv[++i];
        } else if (!takesValue && inlineValue) {
            return fail(flag + " takes no value");
        }

        if (flag == "--data-dir") {
            if (value.empty()) return fail("--data-dir needs a folder");
            o.dataDir = value;
        } else if (flag == "--assets") {
            if (value.empty()) return fail("--assets needs a data folder");
            o.assetsDir = value;
        } else if (flag == "--seed") {
            if (!ParseNumber(value, o.seed))
                return fail("--seed needs a whole number from 0 to 4294967295, got '" + value + "'");
        } else if (flag == "--level") {
            if (!ParseNumber(value, o.level) || o.level < 1 || o.level > Utils::ALL_LEVEL)
                return fail("--level needs a level number from 1 to " + std::to_string(Utils::ALL_LEVEL) +
                            ", got '" + value + "'");
        } else if (flag == "--window") {
            const size_t x = value.find('x');
            if (x == std::string::npos || !ParseNumber(value.substr(0, x), o.width) ||
                !ParseNumber(value.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 16384 || o.height > 16384)
                return fail("--window needs WIDTHxHEIGHT, each 64 to 16384 (e.g. 540x960), got '" + value +
                            "'");
        } else if (flag == "--script") {
            o.scriptPath = value;
        } else if (flag == "--screenshot") {
            const size_t colon = value.find(':');
            Screenshot shot;
            if (colon == std::string::npos || !ParseSeconds(value.substr(0, colon), shot.seconds) ||
                colon + 1 >= value.size())
                return fail("--screenshot needs SECONDS:FILE.png (e.g. 4.5:menu.png), got '" + value + "'");
            shot.file = value.substr(colon + 1);
            o.screenshots.push_back(shot);
        } else if (flag == "--record-audio") {
            if (value.empty()) return fail("--record-audio needs a file name (e.g. run.wav)");
            o.recordAudioPath = value;
        } else if (flag == "--quit-after") {
            if (!ParseSeconds(value, o.quitAfter))
                return fail("--quit-after needs seconds of 0 or more, got '" + value + "'");
        } else if (flag == "--test-build") {
            o.testBuild = true;
        } else if (flag == "--fullscreen") {
            o.fullscreen = true;
        } else if (flag == "--fps") {
            o.fps = true;
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else {
            return fail("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    return o;
}
