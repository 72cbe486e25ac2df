// The headless runner's command line: a flag takes only what it can use. A value that is missing
// or empty, or a number outside what the runner can play, stops it with a line saying so, rather
// than being wrapped, cut or swallowed (and a save written where nobody asked).
#include "app/sim/SimFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::optional<SimOptions> Parse(std::vector<std::string> args, std::string* error) {
    args.insert(args.begin(), "tilefall-sim");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return ParseSimFlags(static_cast<int>(argv.size()), argv.data(), error);
}

std::string Show(const SimOptions& o) {
    char dt[32];
    std::snprintf(dt, sizeof dt, "%g", o.dt);
    return "data-dir '" + o.dataDir + "' assets '" + o.assetsDir + "' report '" + o.reportPath + "' seed " +
           std::to_string(o.seed) + " frames " + std::to_string(o.frames) + " dt " + dt + " level " +
           std::to_string(o.level) + " attempts " + std::to_string(o.attempts) + (o.bot ? " bot" : "");
}

}  // namespace

TEST(SimFlags, EveryValueIsTakenInItsRangeOrRefusedWithALine) {
    struct Case {
        std::vector<std::string> args;
        /// Part of the error line, or empty when the flags are good.
        std::string error;
        /// With good flags: what was read.
        std::string want;
    };
    const std::string plain =
        "data-dir '' assets '' report '' seed 1 frames 600 dt 0.0166667 level 0 attempts 0";
    const std::vector<Case> cases = {
        {{}, "", plain},
        // Where the save goes: a folder, never the user's own save by accident.
        {{"--data-dir", "/tmp/tf"}, "", "data-dir '/tmp/tf'" + plain.substr(11)},
        {{"--data-dir=/tmp/tf"}, "", "data-dir '/tmp/tf'" + plain.substr(11)},
        {{"--data-dir", ""}, "--data-dir needs a folder", ""},
        {{"--data-dir="}, "--data-dir needs a folder", ""},
        {{"--data-dir"}, "--data-dir needs a folder", ""},
        {{"--data-dir", "--bot", "--frames", "1"}, "--data-dir needs a folder, got the flag '--bot'", ""},
        {{"--data-dir=--bot"}, "--data-dir needs a folder, got the flag '--bot'", ""},
        {{"--assets", "--bot"}, "--assets needs a data folder, got the flag '--bot'", ""},
        {{"--report", ""}, "--report needs a file", ""},
        {{"--report", "--bot"}, "--report needs a file, got the flag '--bot'", ""},
        // Levels: 1 to 100.
        {{"--level", "100", "--attempts", "1"},
         "",
         "data-dir '' assets '' report '' seed 1 frames 600 dt 0.0166667 level 100 attempts 1"},
        {{"--level", "101", "--attempts", "1"}, "--level needs a level number from 1 to 100, got '101'", ""},
        {{"--level", "4294967295", "--attempts", "1"}, "--level needs a level number from 1 to 100", ""},
        {{"--level", "0", "--attempts", "1"}, "--level needs a level number from 1 to 100", ""},
        {{"--level", "-3", "--attempts", "1"}, "--level needs a level number from 1 to 100", ""},
        {{"--level", "+3", "--attempts", "1"}, "--level needs a level number from 1 to 100", ""},
        {{"--level", " 3", "--attempts", "1"}, "--level needs a level number from 1 to 100", ""},
        // Counts: whole numbers the runner can count to.
        {{"--frames", "2147483647"},
         "",
         "data-dir '' assets '' report '' seed 1 frames 2147483647 dt 0.0166667 level 0 attempts 0"},
        {{"--frames", "4294967295"},
         "--frames needs a whole number from 0 to 2147483647, got '4294967295'",
         ""},
        {{"--frames", "-1"}, "--frames needs a whole number from 0 to 2147483647", ""},
        {{"--frames", "1e3"}, "--frames needs a whole number from 0 to 2147483647", ""},
        {{"--attempts", "1000000"},
         "",
         "data-dir '' assets '' report '' seed 1 frames 600 dt 0.0166667 level -1 attempts 1000000"},
        {{"--attempts", "4294967295"},
         "--attempts needs a whole number from 1 to 1000000, got '4294967295'",
         ""},
        {{"--attempts", "0"}, "--attempts needs a whole number from 1 to 1000000", ""},
        {{"--seed", "4294967295"},
         "",
         "data-dir '' assets '' report '' seed 4294967295 frames 600 dt 0.0166667 level 0 attempts 0"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295", ""},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295", ""},
        // A frame's time: from a millisecond to a second.
        {{"--dt", "0.001"},
         "",
         "data-dir '' assets '' report '' seed 1 frames 600 dt 0.001 level 0 attempts 0"},
        {{"--dt", "1"}, "", "data-dir '' assets '' report '' seed 1 frames 600 dt 1 level 0 attempts 0"},
        {{"--dt", "1e-7"}, "--dt needs seconds from 0.001 to 1, got '1e-7'", ""},
        {{"--dt", "0"}, "--dt needs seconds from 0.001 to 1", ""},
        {{"--dt", "nan"}, "--dt needs seconds from 0.001 to 1", ""},
        {{"--dt", "inf"}, "--dt needs seconds from 0.001 to 1", ""},
        {{"--dt", "2"}, "--dt needs seconds from 0.001 to 1", ""},
        // Flags that go together, and ones that do not exist.
        {{"--play-on", "--attempts", "2"}, "--play-on needs --bot and --attempts", ""},
        {{"--bot=1"}, "--bot takes no value", ""},
        {{"--frame", "5"}, "unknown option '--frame'", ""},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args)
            args += " '" + a + "'";
        SCOPED_TRACE("tilefall-sim" + args);
        std::string error;
        const std::optional<SimOptions> options = Parse(c.args, &error);
        if (c.error.empty()) {
            ASSERT_TRUE(options) << error;
            EXPECT_EQ(Show(*options), c.want);
        } else {
            EXPECT_FALSE(options) << Show(*options);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
