/*
 * Turns the command line and the app's name into one folder path for the save. A folder named in
 * the arguments is created and checked, and SDL's per-user folder is asked for only when none was
 * named. An explicit folder that cannot be had gives nullopt and never falls back to the per-user
 * one.
 */
#include "engine/prefs/DataFolder.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace tf {

namespace fs = std::filesystem;

std::optional<fs::path> DataFolder::Resolve(std::string_view app,
                                            const std::optional<fs::path>& overrideDir) {
    if (overrideDir) {
        std::error_code ec;
        fs::create_directories(*overrideDir, ec);
        // A creation error skips the second test and so keeps its own message; is_directory sets
        // ec anew.
        if (ec || !fs::is_directory(*overrideDir, ec)) {
            Log::Error("The data folder " + overrideDir->string() + " could not be created (" +
                       (ec ? ec.message() : std::string("not a folder")) + ")");
            return std::nullopt;
        }
        return *overrideDir;
    }
    // SDL_GetPrefPath needs no SDL_Init; it creates the folder itself.
    const std::string name(app);
    char* pref = SDL_GetPrefPath(name.c_str(), name.c_str());
    if (!pref) {
        Log::Error(std::string("No per-user data folder is available (") + SDL_GetError() + ")");
        return std::nullopt;
    }
    std::string text = pref;
    SDL_free(pref);
    // The save's path gets no doubled separator: "/data/tf/" becomes "/data/tf", while the size
    // test keeps a lone "/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

std::optional<fs::path> DataFolder::OverrideFromArgs(int argc, const char* const* argv) {
    constexpr std::string_view kFlag = "--data-dir";
    std::optional<fs::path> folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == kFlag) {
            const std::string_view value = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
            // A value that starts with two dashes counts as the next flag: in `--data-dir --fast`,
            // `--fast` is not consumed and the loop looks at it next.
            if (value.empty() || value.substr(0, 2) == "--") {
                Log::Error("--data-dir needs a folder after it; ignoring it");
                continue;
            }
            folder = fs::path(argv[++i]);
        } else if (arg.substr(0, kFlag.size() + 1) == "--data-dir=") {
            if (arg.size() == kFlag.size() + 1) {
                Log::Error("--data-dir= needs a folder after it; ignoring it");
                continue;
            }
            folder = fs::path(std::string(arg.substr(kFlag.size() + 1)));
        }
    }
    return folder;
}

std::optional<fs::path> DataFolder::FromArgs(std::string_view app, int argc, const char* const* argv) {
    return Resolve(app, OverrideFromArgs(argc, argv));
}

}  // namespace tf
