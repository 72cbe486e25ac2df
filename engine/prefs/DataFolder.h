#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tf {

/// Finds the folder that holds the player's save.
///
/// `--data-dir DIR` (or `--data-dir=DIR`) on the command line names it explicitly, which tests and
/// the headless runner use to keep their saves apart; otherwise it is SDL's per-user folder for the
/// app's name (on Linux ~/.local/share/NAME/NAME, on Android the app's internal storage).
class DataFolder {
  public:
    /// `overrideDir` when given (created if missing), else SDL's per-user folder of the app named
    /// `app` (organisation and app alike); nullopt when neither can be had (logged), in which case
    /// the game runs with a store in memory.
    static std::optional<std::filesystem::path> Resolve(
        std::string_view app, const std::optional<std::filesystem::path>& overrideDir = std::nullopt);
    /// The folder named by `--data-dir DIR` or `--data-dir=DIR` (the last one wins); nullopt when the flag
    /// is absent or has no value (logged).
    static std::optional<std::filesystem::path> OverrideFromArgs(int argc, const char* const* argv);
    /// Resolve(app, OverrideFromArgs(argc, argv)).
    static std::optional<std::filesystem::path> FromArgs(std::string_view app, int argc,
                                                         const char* const* argv);
};

}  // namespace tf
