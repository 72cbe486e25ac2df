// libFuzzer target: the input script reader (InputScript::Parse) on any text. A script it takes must
// be one the game can play: every time finite and from the start on, in order, every position a
// window can hold, and playing it to the end hands out each step's events exactly once. A script it
// refuses names the line at fault.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/InputScript.h"

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "input script reader: %s\nscript: %.*s\n", what.c_str(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return -1;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<tf::InputScript> script = tf::InputScript::Parse(text, &error);
    if (!script) {
        if (error.rfind("script line ", 0) != 0) Fail("refused without its line: " + error, text);
        return 0;
    }
    size_t events = 0;
    double last = 0.0;
    for (const tf::InputScript::Step& step : script->steps()) {
        if (!std::isfinite(step.seconds) || step.seconds < last)
            Fail("a time out of order or not finite", text);
        last = step.seconds;
        if (!(std::fabs(step.position.x) <= 16384.0f) || !(std::fabs(step.position.y) <= 16384.0f))
            Fail("a position off every window", text);
        events += step.action == tf::InputScript::Action::Key ? 2 : 1;
    }
    // Played to the end (and past it), a frame at a time near the start, then all at once.
    size_t handed = script->TakeDue(0.0).size();
    handed += script->TakeDue(last).size();
    handed += script->TakeDue(last + 1.0).size();
    if (handed != events)
        Fail("played, the script handed out " + std::to_string(handed) + " events of " +
                 std::to_string(events),
             text);
    return 0;
}
