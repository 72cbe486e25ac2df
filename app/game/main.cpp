// tilefall: the game in a window. Opens the save, starts the services, shows the loading screen
// and plays; a script and screenshots turn it into a reproducible, checkable run.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "GameOptions.h"
#include "GameProgram.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace {

void QuietLog() {
    // The game logs every round's picks; a player's terminal only needs to hear about trouble.
    tf::Log::SetSink([](tf::LogLevel level, std::string_view line) {
        if (level == tf::LogLevel::Info) return;
        std::fprintf(stderr, "%s: %.*s\n", level == tf::LogLevel::Error ? "error" : "warning",
                     static_cast<int>(line.size()), line.data());
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<GameOptions> options = ParseGameOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "tilefall: %s\n\n%s", error.c_str(), GameUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(GameUsage(), stdout);
        return 0;
    }
    if (!options->verbose) QuietLog();

    tf::platform::Start();
    int exitCode = 0;
    std::shared_ptr<GameProgram> program = GameProgram::Start(std::move(*options), &error, &exitCode);
    if (!program) {
        std::fprintf(stderr, "tilefall: %s\n", error.c_str());
        return exitCode;
    }
    // In a browser this returns at once and the page's frames go on with the program.
    return tf::platform::RunFrames([program] { return program->Frame(); },
                                   [program] { return program->Finish(); });
}
