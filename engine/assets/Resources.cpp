/*
 * Finds the data folder once and then turns resource paths into files under it. UseDataFolder or
 * SetRoot has to run before a load, because the root is one static value shared by all calls.
 * LoadJson goes through LoadText, and both go through Locate, which is where paths are checked.
 */
#include "engine/assets/Resources.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// A static inside a function is built on first use, so the root is ready even for a call made
// during another file's static initialisation.
fs::path& RootFolder() {
    static fs::path root;
    return root;
}

std::string Quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    RootFolder() = std::move(root);
}

const fs::path& Resources::Root() {
    return RootFolder();
}

fs::path Resources::ProgramFolder() {
    // SDL finds the program's own file on every platform it runs on; it needs no SDL_Init.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    fs::path folder(base);
    // SDL allocated the string, so SDL has to free it; the path already holds its own copy.
    SDL_free(base);
    return folder;
}

std::vector<fs::path> Resources::DataFolderCandidates(std::string_view app, const fs::path& builtIn) {
    std::vector<fs::path> candidates;
    const fs::path program = ProgramFolder();
    if (!program.empty()) {
        candidates.push_back((program / "data").lexically_normal());
        // Normalising works on the text alone: /opt/bin/../share/app/data becomes
        // /opt/share/app/data without looking at the disk.
        candidates.push_back((program / ".." / "share" / std::string(app) / "data").lexically_normal());
    }
    if (!builtIn.empty()) candidates.push_back(builtIn);
    return candidates;
}

bool Resources::UseDataFolder(const std::optional<fs::path>& chosen, std::string_view app,
                              const fs::path& builtIn, std::string* error) {
    std::error_code ec;
    // A chosen folder that fails ends the search here. Falling back to the candidates would hide a
    // mistyped path behind other data.
    if (chosen) {
        if (!fs::is_directory(*chosen, ec)) {
            if (error) *error = chosen->string() + " is not a folder";
            return false;
        }
        SetRoot(*chosen);
        Log::Info("Data from " + chosen->string());
        return true;
    }
    // The order is the priority: the first candidate that is a folder wins.
    const std::vector<fs::path> candidates = DataFolderCandidates(app, builtIn);
    for (const fs::path& folder : candidates)
        if (fs::is_directory(folder, ec)) {
            SetRoot(folder);
            Log::Info("Data from " + folder.string());
            return true;
        }
    std::string looked;
    for (const fs::path& folder : candidates)
        looked += (looked.empty() ? "" : ", ") + folder.string();
    if (error) *error = "no data folder was found (looked in " + looked + ")";
    return false;
}

std::optional<fs::path> Resources::Locate(std::string_view path) {
    const fs::path relative{std::string(path)};
    // A zero byte would cut the name short when the system opens it. Root names and root
    // directories are tested apart from is_absolute because on Windows C:x and \x are not
    // absolute, yet joining them would discard part or all of the root.
    bool refused = path.empty() || path.find('\0') != std::string_view::npos || relative.is_absolute() ||
                   relative.has_root_name() || relative.has_root_directory();
    // Parts are compared whole, so a/../b is refused while a..b is an ordinary name.
    for (const fs::path& part : relative)
        refused = refused || part == "..";
    if (refused) {
        Log::Error("Refused resource path " + Quoted(path) +
                   ": it must be a relative path inside the data folder");
        return std::nullopt;
    }
    if (RootFolder().empty()) {
        Log::Error("Cannot load resource " + Quoted(path) + ": no data folder was set");
        return std::nullopt;
    }
    return RootFolder() / relative;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::optional<fs::path> file = Locate(path);
    if (!file) return std::nullopt;
    std::error_code ec;
    // Tested before opening because on some systems a stream can open a folder and fail only on
    // reading.
    if (!fs::is_regular_file(*file, ec)) {
        Log::Error("Missing resource " + Quoted(path) + " (no file " + file->string() + ")");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) text << in.rdbuf();
    // Only the input stream is tested: inserting an empty file sets the fail bit on text, yet an
    // empty file is a valid, empty result.
    if (!in.is_open() || in.bad()) {
        Log::Error("Could not read resource " + Quoted(path) + " from " + file->string());
        return std::nullopt;
    }
    return std::move(text).str();
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    // The name itself must pass, not only the name with ".json" added (".." + ".json" is a plain name).
    if (!Locate(path)) return std::nullopt;
    const std::string name = std::string(path) + ".json";
    const std::optional<std::string> text = LoadText(name);
    if (!text) return std::nullopt;
    // parse throws on malformed text; catching it here keeps the promise that loading does not
    // throw.
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        Log::Error("Malformed JSON in resource " + Quoted(name) + ": " + error.what());
        return std::nullopt;
    }
}

}  // namespace tf
