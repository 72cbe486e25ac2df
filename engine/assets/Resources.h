#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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

    /// The file at `path` under the root, or nullopt when the path is refused or no root is set (logged).
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    /// The whole file at `path` (exact file name, extension included) under the root.
    static std::optional<std::string> LoadText(std::string_view path);
    /// The JSON document in `path` + ".json" under the root ("Level/Level_1" reads Level/Level_1.json).
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
};

}  // namespace tf
