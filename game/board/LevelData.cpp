#include "game/board/LevelData.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "game/persistence/Utils.h"

namespace {

std::string ResourcePath(int level) {
    return "Level/Level_" + std::to_string(level);
}

std::string AssetName(const std::string& resourcePath) {
    const size_t slash = resourcePath.find_last_of('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

/// Reads one whole-number field if present; false (with `error` set) when it is of another kind.
bool ReadField(const nlohmann::json& doc, const char* key, int& out, std::string& error) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number_integer()) {
        error = std::string("field \"") + key + "\" is not a whole number";
        return false;
    }
    const int64_t value = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)
                              ? std::numeric_limits<int64_t>::max()
                              : it->get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        error = std::string("field \"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

std::optional<LevelData> Parse(const std::string& text, const std::string& resourcePath, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    LevelData data;
    data.name = AssetName(resourcePath);
    if (!ReadField(doc, "size", data.size, error) || !ReadField(doc, "enemy", data.enemy, error) ||
        !ReadField(doc, "timeCountDown", data.timeCountDown, error) ||
        !ReadField(doc, "SoOHienThi", data.SoOHienThi, error) ||
        !ReadField(doc, "SoODung", data.SoODung, error))
        return std::nullopt;
    return data;
}

/// The asset without any log line: empty with `error` set when it is missing or malformed.
std::optional<LevelData> ReadQuietly(const std::string& resourcePath, std::string& error) {
    const std::string file = resourcePath + ".json";
    const std::optional<std::filesystem::path> located = tf::Resources::Locate(file);
    std::error_code ec;
    if (!located || !std::filesystem::is_regular_file(*located, ec)) {
        error = "is missing";
        return std::nullopt;
    }
    const std::optional<std::string> text = tf::Resources::LoadText(file);
    if (!text) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::optional<LevelData> data = Parse(*text, resourcePath, error);
    if (!data) error = "is malformed (" + error + ")";
    return data;
}

/// What the game plays when no level file can be used.
LevelData BuiltInLevel() {
    LevelData data;
    data.name = "Level_builtin";
    data.size = 3;
    data.enemy = 1;
    data.ApplyEditorRule();
    return data;
}

void Mend(LevelData& data) {
    const std::string& who = data.name;
    if (data.size < 3) {
        tf::Log::Warning(who + ": size " + std::to_string(data.size) + " is below 3; using 3");
        data.size = 3;
    }
    const int tiles = data.size * data.size;
    if (data.SoOHienThi > tiles) {
        tf::Log::Warning(who + ": SoOHienThi " + std::to_string(data.SoOHienThi) + " is more than the " +
                         std::to_string(tiles) + " tiles; using " + std::to_string(tiles));
        data.SoOHienThi = tiles;
    }
    if (data.SoOHienThi < 1) {
        tf::Log::Warning(who + ": SoOHienThi " + std::to_string(data.SoOHienThi) + " is below 1; using 1");
        data.SoOHienThi = 1;
    }
    if (data.SoODung < 1) {
        tf::Log::Warning(who + ": SoODung " + std::to_string(data.SoODung) + " is below 1; using 1");
        data.SoODung = 1;
    }
    if (data.timeCountDown < 1) {
        tf::Log::Warning(who + ": timeCountDown " + std::to_string(data.timeCountDown) +
                         " is below 1; using 1");
        data.timeCountDown = 1;
    }
    if (data.enemy < 0) {
        tf::Log::Warning(who + ": enemy " + std::to_string(data.enemy) + " is negative; using 0");
        data.enemy = 0;
    }
}

}  // namespace

std::optional<LevelData> LevelData::Read(const std::string& resourcePath) {
    const std::optional<std::string> text = tf::Resources::LoadText(resourcePath + ".json");
    if (!text) return std::nullopt;
    std::string error;
    std::optional<LevelData> data = Parse(*text, resourcePath, error);
    if (!data) tf::Log::Error("Malformed level data \"" + resourcePath + "\": " + error);
    return data;
}

LevelData LevelData::Load(int level) {
    const std::string path = ResourcePath(level);
    std::string error;
    std::optional<LevelData> data = ReadQuietly(path, error);
    if (!data) {
        // The nearest playable level below keeps the difficulty close to the one asked for.
        std::string ignored;
        for (int below = std::min(level - 1, Utils::ALL_LEVEL); below >= 1 && !data; --below)
            data = ReadQuietly(ResourcePath(below), ignored);
        if (!data) data = BuiltInLevel();
        const std::string instead =
            data->name == "Level_builtin" ? "a built-in 3 x 3 level with 1 rival" : data->name;
        tf::Log::Error("Level " + std::to_string(level) + ": " + path + ".json " + error + "; playing " +
                       instead + " instead");
    }
    Mend(*data);
    return *data;
}

void LevelData::ApplyEditorRule() {
    if (name == "Level_1") return;
    SoOHienThi = size == 3 ? 5 : 10;
    SoODung = size == 3 ? 2 : 5;
}
