/*
 * Turns short texts of timed mouse and key actions into SDL events and checks both halves of that
 * path. Parse yields steps sorted by time, or nothing plus an error that names the offending line.
 * TakeDue then hands out the events that have come due and moves past them, so the calls in a
 * playback use rising times. Load starts from a path instead, and only its refusals are tested
 * here.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/InputScript.h"

namespace {

TEST(InputScript, ParsesEveryActionAndPlaysThemInTimeOrder) {
    std::string error;
    // The action at 2 seconds is written after later ones, so the text order and the playing order
    // differ.
    const auto script = tf::InputScript::Parse(
        "# a comment, then a blank line\n"
        "\n"
        "4.5 press 270 700\n"
        "4.75 drag 300 650\n"
        "5 release 300 650\n"
        "2 key space\n"
        "6 keydown left\n"
        "7.5 keyup left\n",
        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps().size(), 6u);
    EXPECT_EQ(script->steps().front().seconds, 2.0);
    // Comment and blank lines count too: the action at 2 seconds is the fourth action but stands
    // on the sixth line of the text.
    EXPECT_EQ(script->steps().front().line, 6);
    EXPECT_EQ(script->lastSeconds(), 7.5);

    // TakeDue changes the script it is called on, so playback runs on a copy of the const parse
    // result.
    tf::InputScript play = *script;
    EXPECT_TRUE(play.TakeDue(1.99).empty());
    const auto keys = play.TakeDue(2.0);
    ASSERT_EQ(keys.size(), 2u);  // a key line presses and releases
    EXPECT_EQ(keys[0].type, SDL_KEYDOWN);
    EXPECT_EQ(keys[1].type, SDL_KEYUP);
    EXPECT_EQ(keys[0].key.keysym.scancode, SDL_SCANCODE_SPACE);

    // A frame whose clock reads a hair under the written time still plays it.
    const auto mouse = play.TakeDue(4.7499999);
    // The press at 4.5 and the drag at 4.75 both come due here, the drag although the clock is
    // 0.0000001 short of it.
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(mouse[0].button.button, SDL_BUTTON_LEFT);
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID; 0 keeps the scripted
    // ones apart from those.
    EXPECT_EQ(mouse[0].button.which, 0u);
    EXPECT_EQ(mouse[0].button.x, 270);
    EXPECT_EQ(mouse[0].button.y, 700);
    EXPECT_EQ(mouse[1].type, SDL_MOUSEMOTION);
    EXPECT_EQ(mouse[1].motion.state, static_cast<Uint32>(SDL_BUTTON_LMASK));

    // One late call catches up on all that is left, the actions at 5, 6 and 7.5 seconds, still in
    // time order.
    const auto rest = play.TakeDue(100.0);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(rest[1].type, SDL_KEYDOWN);
    EXPECT_EQ(rest[1].key.keysym.scancode, SDL_SCANCODE_LEFT);
    EXPECT_EQ(rest[2].type, SDL_KEYUP);
    EXPECT_TRUE(play.finished());
    EXPECT_TRUE(play.TakeDue(200.0).empty());
}

TEST(InputScript, KnowsEveryKeyName) {
    for (const char* name :
         {"space", "enter", "escape", "back", "left", "right", "up", "down", "w", "a", "s", "d"}) {
        int scancode = 0, keycode = 0;
        EXPECT_TRUE(tf::InputScript::KeyByName(name, scancode, keycode)) << name;
        // 0 is both the starting value and SDL's unknown scancode, so a name accepted without its
        // code being filled in fails here.
        EXPECT_NE(scancode, 0) << name;
    }
    int scancode = 0, keycode = 0;
    EXPECT_FALSE(tf::InputScript::KeyByName("q", scancode, keycode));
}

TEST(InputScript, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The first case has a good line before the bad one, which proves that the number follows the
    // bad line. The nan, inf and 1e400 cases are texts a plain number conversion may accept or
    // overflow on, and 16385 is one past the largest position.
    const Case cases[] = {
        {"1 press 10 20\nsoon press 1 2\n", "script line 2: 'soon' is not a time in seconds"},
        {"-1 press 1 2\n", "script line 1: '-1' is not a time in seconds"},
        {"3\n", "script line 1: an action is missing after the time"},
        {"3 jump 1 2\n", "script line 1: unknown action 'jump' (press, drag, release, key, keydown, keyup)"},
        {"3 press 1\n", "script line 1: press needs a window position X Y, each -16384 to 16384"},
        {"3 drag 1 two\n", "script line 1: drag needs a window position X Y, each -16384 to 16384"},
        {"3 key\n", "script line 1: key needs one key name"},
        {"3 key q\n",
         "script line 1: unknown key 'q' (space, enter, escape, back, left, right, up, down, w, a, s, d)"},
        {"nan press 1 2\n", "script line 1: 'nan' is not a time in seconds"},
        {"inf key space\n", "script line 1: 'inf' is not a time in seconds"},
        {"1e400 key space\n", "script line 1: '1e400' is not a time in seconds"},
        {"1 press 1e300 5\n", "script line 1: press needs a window position X Y, each -16384 to 16384"},
        {"1 drag 5 -inf\n", "script line 1: drag needs a window position X Y, each -16384 to 16384"},
        {"1 release nan 5\n", "script line 1: release needs a window position X Y, each -16384 to 16384"},
        {"1 press 16385 5\n", "script line 1: press needs a window position X Y, each -16384 to 16384"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(tf::InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // The far corners of the largest window are still positions.
    std::string error;
    // Both limits are inclusive, with either sign and on either axis, and 0 is the earliest time
    // allowed.
    const auto corners = tf::InputScript::Parse("0 press -16384 16384\n1e9 release 16384 -16384\n", &error);
    ASSERT_TRUE(corners) << error;
    EXPECT_EQ(corners->steps()[1].position, glm::vec2(16384.0f, -16384.0f));
}

TEST(InputScript, OnlyAReadableFileIsLoaded) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    struct Case {
        std::filesystem::path file;
        std::string error;
    };
    // A path that exists but is a folder gets its own reason after the common beginning of the
    // message.
    const Case cases[] = {
        {"/nonexistent/run.script", "cannot read the script /nonexistent/run.script"},
        {folder, "cannot read the script " + folder.string() + ": it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(tf::InputScript::Load(c.file, &error)) << c.file;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
