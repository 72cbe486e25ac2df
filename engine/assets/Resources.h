#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// Loads the game's data files by resource path ("Level/Level_1") under one root folder.
///
/// Resource paths come from data, so they stay inside the root: an absolute path or one with a ".."
/// part is refused. Every failure (refused, missing, unreadable, malformed) writes one log line naming
/// the path and gives an empty result; nothing throws.
class Resources {
  public:
    /// Sets the folder that resource paths are relative to; the program sets it at start-up.
    static void SetRoot(std::filesystem::path root);
    /// The folder that resource paths are relative to; empty until SetRoot.
    static const std::filesystem::path& Root();

    /// The folder the running program's file is in; empty when the platform cannot say.
    static std::filesystem::path ProgramFolder();
    /// Where a program looks for its data folder, first first: "data" beside the program, the
    /// install's share folder ("../share/<app>/data" from the program's folder), then `builtIn`
    /// (the folder the build was made from, or where a browser build packs its data).
    static std::vector<std::filesystem::path> DataFolderCandidates(std::string_view app,
                                                                   const std::filesystem::path& builtIn);
    /// Sets the root to `chosen` when given, else to the first of DataFolderCandidates that is a
    /// folder, and logs which one. False, with `error` saying why, when `chosen` is not a folder
    /// or no candidate is.
    static bool UseDataFolder(const std::optional<std::filesystem::path>& chosen, std::string_view app,
                              const std::filesystem::path& builtIn, std::string* error);

    /// The file at `path` under the root, or nullopt when the path is refused or no root is set (logged).
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    /// The whole file at `path` (exact file name, extension included) under the root.
    static std::optional<std::string> LoadText(std::string_view path);
    /// The JSON document in `path` + ".json" under the root ("Level/Level_1" reads Level/Level_1.json).
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
};

}  // namespace tf
