// The game's command line: a flag takes only what it can use. A value that is missing or empty
// stops the game with a line saying so, rather than the next flag being taken for it.
#include "app/game/GameOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the argument list a main function would receive. `args` is taken by value because the
// parser wants writable `char*` and the strings must stay alive while it reads them.
std::optional<GameOptions> Parse(std::vector<std::string> args, std::string* error) {
    // The program's name takes argv[0]. It has to go in before any pointer is collected, since
    // inserting moves the strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "tilefall");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return ParseGameOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// Writes the options on one line, so a case can check them all with one comparison. The quotes
// make an empty path visible, and screenshots and sound appear only when set, which keeps them out
// of the other cases' texts.
std::string Show(const GameOptions& o) {
    std::string more;
    for (const Screenshot& s : o.screenshots)
        more += " shot " + std::to_string(s.seconds) + ":" + s.file;
    if (!o.recordAudioPath.empty()) more += " sound '" + o.recordAudioPath + "'";
    return "data-dir '" + o.dataDir + "' assets '" + o.assetsDir + "' script '" + o.scriptPath + "' seed " +
           std::to_string(o.seed) + " level " + std::to_string(o.level) + " window " +
           std::to_string(o.width) + "x" + std::to_string(o.height) + more;
}

}  // namespace

// Runs a table of command lines. A good one is compared in full through Show, so a flag that
// disturbs another option also fails; a bad one must yield no options and an error containing the
// given part.
TEST(GameOptions, EveryValueIsTakenInItsRangeOrRefusedWithALine) {
    struct Case {
        std::vector<std::string> args;
        /// Part of the error line, or empty when the flags are good.
        std::string error;
        /// With good flags: what was read.
        std::string want;
    };
    // Begins with the quote that closes the data folder, so a case puts the folder in front:
    // "data-dir '/tmp/tf" + plain.
    const std::string plain = "' assets '' script '' seed 1 level 0 window 540x960";
    // Many values sit on either side of a limit: level 100 passes and 101 does not, seed
    // 4294967295 passes and 4294967296, which would wrap to 0 in 32 bits, does not. 1e400 is
    // beyond a double's range.
    const std::vector<Case> cases = {
        {{}, "", "data-dir '" + plain},
        {{"--data-dir", "/tmp/tf"}, "", "data-dir '/tmp/tf" + plain},
        {{"--data-dir=/tmp/tf"}, "", "data-dir '/tmp/tf" + plain},
        {{"--data-dir", ""}, "--data-dir needs a folder", ""},
        {{"--data-dir="}, "--data-dir needs a folder", ""},
        {{"--data-dir"}, "--data-dir needs a folder", ""},
        {{"--data-dir", "--fps"}, "--data-dir needs a folder, got the flag '--fps'", ""},
        {{"--data-dir=--fps"}, "--data-dir needs a folder, got the flag '--fps'", ""},
        {{"--assets", ""}, "--assets needs a data folder", ""},
        {{"--assets", "--fps"}, "--assets needs a data folder, got the flag '--fps'", ""},
        {{"--script", ""}, "--script needs a file", ""},
        {{"--script", "--fps"}, "--script needs a file, got the flag '--fps'", ""},
        {{"--screenshot", "4:--fps"}, "--screenshot needs SECONDS:FILE.png", ""},
        {{"--record-audio", "run.wav"},
         "",
         "data-dir '' assets '' script '' seed 1 level 0 window 540x960 sound 'run.wav'"},
        {{"--record-audio", ""}, "--record-audio needs a file name", ""},
        {{"--record-audio", "--fps"},
         "--record-audio needs a file name (e.g. run.wav), got the flag '--fps'",
         ""},
        {{"--level", "100"}, "", "data-dir '' assets '' script '' seed 1 level 100 window 540x960"},
        {{"--level", "101"}, "--level needs a level number from 1 to 100, got '101'", ""},
        {{"--level", "4294967295"}, "--level needs a level number from 1 to 100", ""},
        {{"--level", "0"}, "--level needs a level number from 1 to 100", ""},
        {{"--seed", "4294967295"},
         "",
         "data-dir '' assets '' script '' seed 4294967295 level 0 window 540x960"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295", ""},
        {{"--window", "16384x64"}, "", "data-dir '' assets '' script '' seed 1 level 0 window 16384x64"},
        {{"--window", "0x0"}, "--window needs WIDTHxHEIGHT", ""},
        {{"--window", "4294967296x960"}, "--window needs WIDTHxHEIGHT", ""},
        {{"--screenshot", "0.5:a.png"},
         "",
         "data-dir '' assets '' script '' seed 1 level 0 window 540x960 shot 0.500000:a.png"},
        {{"--screenshot", "nan:a.png"}, "--screenshot needs SECONDS:FILE.png", ""},
        {{"--screenshot", "1e400:a.png"}, "--screenshot needs SECONDS:FILE.png", ""},
        {{"--quit-after", "inf"}, "--quit-after needs seconds of 0 or more", ""},
        {{"--fps=1"}, "--fps takes no value", ""},
        {{"--frames", "5"}, "unknown option '--frames'", ""},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args)
            args += " '" + a + "'";
        // Names the whole command line in any failure below, with quotes that show empty
        // arguments.
        SCOPED_TRACE("tilefall" + args);
        std::string error;
        const std::optional<GameOptions> options = Parse(c.args, &error);
        // An empty error text marks a good case. The ASSERT ends the test on a refusal, because
        // the next line dereferences the optional.
        if (c.error.empty()) {
            ASSERT_TRUE(options) << error;
            EXPECT_EQ(Show(*options), c.want);
        } else {
            // The message is evaluated only when the check fails, that is when options exist, so
            // an empty optional is not dereferenced.
            EXPECT_FALSE(options) << Show(*options);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
