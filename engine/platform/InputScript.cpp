/*
 * Text becomes a time-sorted list of steps, which are then handed out as made-up SDL events while
 * the game clock advances. Load reads the file and leaves the checking to Parse, which gives
 * either a whole script or an error for the first bad line. TakeDue walks the steps with next_ and
 * builds their events through KeyEvent and MouseEvent. It relies on the sorting done at the end of
 * Parse, and next_ only moves forward, so a script plays once.
 */
#include "engine/platform/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets/ParseNumber.h"

namespace tf {
namespace {

/// The farthest a window position goes from the window's corner, pixels: the largest window
/// SDL opens, either side, so every position is a whole number of pixels an event can carry.
constexpr double kMaxPosition = 16384.0;

// A NaN fails both comparisons and is refused like a number out of range. 16384 passes and 16385
// does not.
bool IsPosition(const std::string& text, double& out) {
    return ParseDouble(text, out) && out >= -kMaxPosition && out <= kMaxPosition;
}

struct KeyName {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
};
constexpr KeyName kKeys[] = {
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE},
    {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN},
    {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {"back", SDL_SCANCODE_AC_BACK, SDLK_AC_BACK},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"up", SDL_SCANCODE_UP, SDLK_UP},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"w", SDL_SCANCODE_W, SDLK_w},
    {"a", SDL_SCANCODE_A, SDLK_a},
    {"s", SDL_SCANCODE_S, SDLK_s},
    {"d", SDL_SCANCODE_D, SDLK_d},
};

SDL_Event KeyEvent(const InputScript::Step& step, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // InputRouter tells keys apart by scancode; the key code goes along for code that reads that
    // instead.
    e.key.keysym.scancode = static_cast<SDL_Scancode>(step.scancode);
    e.key.keysym.sym = step.keycode;
    return e;
}

SDL_Event MouseEvent(const InputScript::Step& step) {
    SDL_Event e{};
    // The cast drops the fraction towards zero, so 10.7 becomes 10 and -0.5 becomes 0. The limit
    // checked in Parse keeps the value within an int.
    const int x = static_cast<int>(step.position.x);
    const int y = static_cast<int>(step.position.y);
    if (step.action == InputScript::Action::Drag) {
        e.type = SDL_MOUSEMOTION;
        // InputRouter ignores motion unless a press came first, so a script's drag needs an
        // earlier press to have an effect there.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        const bool down = step.action == InputScript::Action::Press;
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace

bool InputScript::KeyByName(std::string_view name, int& scancode, int& keycode) {
    // Names match exactly, lower case included; for an unknown name both outputs are left as they
    // were.
    for (const KeyName& k : kKeys)
        if (name == k.name) {
            scancode = k.scancode;
            keycode = k.keycode;
            return true;
        }
    return false;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    // Gives std::nullopt so that a caller can return it directly; number is captured by reference
    // and therefore names the line being read at that moment.
    auto fail = [&](const std::string& what) {
        if (error) *error = "script line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        // Splitting on white space also drops the carriage return that a file with Windows line
        // endings leaves at the end of each line.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Only a '#' at the start of the first word makes a comment. In "1 key w # note" the extra
        // words count, and the line fails for having more than one key name.
        if (w.empty() || w[0][0] == '#') continue;
        Step step;
        step.line = number;
        // An infinite time would never come due, and a NaN cannot be ordered by the sort below.
        if (!ParseDouble(w[0], step.seconds) || !std::isfinite(step.seconds) || step.seconds < 0.0)
            return fail("'" + w[0] + "' is not a time in seconds");
        if (w.size() < 2) return fail("an action is missing after the time");
        const std::string& action = w[1];
        if (action == "press" || action == "drag" || action == "release") {
            step.action = action == "press"  ? Action::Press
                          : action == "drag" ? Action::Drag
                                             : Action::Release;
            double x = 0, y = 0;
            // The four words are the time, the action, X and Y.
            if (w.size() != 4 || !IsPosition(w[2], x) || !IsPosition(w[3], y))
                return fail(action + " needs a window position X Y, each -16384 to 16384");
            step.position = {static_cast<float>(x), static_cast<float>(y)};
        } else if (action == "key" || action == "keydown" || action == "keyup") {
            step.action = action == "key"       ? Action::Key
                          : action == "keydown" ? Action::KeyDown
                                                : Action::KeyUp;
            if (w.size() != 3) return fail(action + " needs one key name");
            if (!KeyByName(w[2], step.scancode, step.keycode))
                return fail("unknown key '" + w[2] +
                            "' (space, enter, escape, back, left, right, up, down, w, a, s, d)");
        } else {
            return fail("unknown action '" + action + "' (press, drag, release, key, keydown, keyup)");
        }
        script.steps_.push_back(step);
    }
    // TakeDue stops at the first step that is not due yet, so an unsorted step could hold back
    // earlier ones. The stable sort keeps a press and a release written for the same second in
    // their file order.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const Step& a, const Step& b) { return a.seconds < b.seconds; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // Some systems let a stream open a folder and fail only on reading, which would pass for an
    // empty script. Errors from this check are ignored, since a missing file is caught by the open
    // below.
    if (std::filesystem::is_directory(file, ec)) {
        if (error) *error = "cannot read the script " + file.string() + ": it is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives empty text, which Parse accepts as a script without steps.
    text << in.rdbuf();
    return Parse(text.str(), error);
}

std::vector<SDL_Event> InputScript::TakeDue(double gameSeconds) {
    std::vector<SDL_Event> events;
    // A small slack so a time written as 4.5 is due on the frame whose clock reads 4.4999999.
    while (next_ < steps_.size() && steps_[next_].seconds <= gameSeconds + 1e-6) {
        // Advancing here makes each step play once. With steps at 1.0 and 1.5, a first call at 2.0
        // returns the events of both, so a slow frame loses none.
        const Step& step = steps_[next_++];
        switch (step.action) {
            case Action::Key:
                // Both halves go out in the same batch, so a steering key pressed this way is
                // released at once; holding a direction takes keydown and a later keyup.
                events.push_back(KeyEvent(step, true));
                events.push_back(KeyEvent(step, false));
                break;
            case Action::KeyDown:
                events.push_back(KeyEvent(step, true));
                break;
            case Action::KeyUp:
                events.push_back(KeyEvent(step, false));
                break;
            default:
                // Press, drag and release end up here, and MouseEvent tells them apart.
                events.push_back(MouseEvent(step));
                break;
        }
    }
    return events;
}

}  // namespace tf
