#include "engine/assets/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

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

std::optional<fs::path> Resources::Locate(std::string_view path) {
    const fs::path relative{std::string(path)};
    bool refused = path.empty() || path.find('\0') != std::string_view::npos || relative.is_absolute() ||
                   relative.has_root_name() || relative.has_root_directory();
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
    if (!fs::is_regular_file(*file, ec)) {
        Log::Error("Missing resource " + Quoted(path) + " (no file " + file->string() + ")");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) text << in.rdbuf();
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
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        Log::Error("Malformed JSON in resource " + Quoted(name) + ": " + error.what());
        return std::nullopt;
    }
}

}  // namespace tf
