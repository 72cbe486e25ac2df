/*
 * Turns JSON level files into LevelData the board can play. Parse accepts or refuses the text as a
 * whole, and Mend then pulls the numbers of an accepted level into playable ranges. Load and
 * FromText do both, while Read returns the numbers as written. Load always yields a level: when
 * the requested file is unusable it tries lower levels, then a built-in one.
 */
#include "game/board/LevelData.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "game/persistence/Utils.h"

namespace {

std::string ResourcePath(int level) {
    return "Level/Level_" + std::to_string(level);
}

// "Level/Level_7" gives "Level_7", the name that Mend's warnings carry.
std::string AssetName(const std::string& resourcePath) {
    const size_t slash = resourcePath.find_last_of('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

/// Reads one whole-number field if present; false (with `error` set) when it is of another kind.
bool ReadField(const nlohmann::json& doc, const char* key, int& out, std::string& error) {
    // An absent key is no error: `out` keeps the value it came with, here the default in
    // LevelData.
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    // A number written as 3.0 is refused as well, because the JSON library stores it as floating
    // point.
    if (!it->is_number_integer()) {
        error = std::string("field \"") + key + "\" is not a whole number";
        return false;
    }
    // An unsigned value above the int64 range would wrap when converted: 18446744073709551615
    // would become -1 and pass the check below. Holding it at the maximum makes that check refuse
    // it.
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

/// The document in `text`, or discarded; `duplicate` names the first key an object gives twice
/// (the JSON reader would quietly keep the last).
nlohmann::json ParseRefusingDuplicates(std::string_view text, std::string& duplicate) {
    // One set of keys per object still open, innermost last, so the same key may appear in two
    // different objects without counting as a duplicate.
    std::vector<std::set<std::string>> open;
    const nlohmann::json::parser_callback_t onEvent = [&](int, nlohmann::json::parse_event_t event,
                                                          nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            open.emplace_back();
        } else if (event == Event::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == Event::key && !open.empty() && parsed.is_string()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (!open.back().insert(key).second && duplicate.empty()) duplicate = key;
        }
        // Returning true keeps the value; the callback only watches and filters nothing out.
        return true;
    };
    // The final false turns exceptions off, so bad syntax comes back as a discarded document for
    // Parse to test.
    return nlohmann::json::parse(text.begin(), text.end(), onEvent, false);
}

// Checks syntax first, then duplicate keys, then the kind of document, and reports the first
// problem found. Numbers that fit an int are accepted here even if no board could use them;
// limiting them is Mend's work.
std::optional<LevelData> Parse(std::string_view text, const std::string& name, std::string& error) {
    std::string duplicate;
    const nlohmann::json doc = ParseRefusingDuplicates(text, duplicate);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!duplicate.empty()) {
        error = "the key \"" + duplicate + "\" is given twice";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    LevelData data;
    data.name = name;
    // The chain stops at the first bad field, so `error` names that one.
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
    // With `ec` passed, a file system error does not throw; it gives false and is reported as a
    // missing file.
    if (!located || !std::filesystem::is_regular_file(*located, ec)) {
        error = "is missing";
        return std::nullopt;
    }
    const std::optional<std::string> text = tf::Resources::LoadText(file);
    if (!text) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::optional<LevelData> data = Parse(*text, AssetName(resourcePath), error);
    // Wraps the reason from Parse so that it continues the file name in Load's log line, as in
    // "Level_7.json is malformed (not a JSON object)".
    if (!data) error = "is malformed (" + error + ")";
    return data;
}

/// What the game plays when no level file can be used.
LevelData BuiltInLevel() {
    LevelData data;
    data.name = "Level_builtin";
    data.size = 3;
    data.enemy = 1;
    // Size must be set before this call, which derives the counts from it: size 3 gives 5 shown
    // tiles, 2 of them targets.
    data.ApplyEditorRule();
    return data;
}

/// Holds `value` inside lo..hi; a value outside writes one line saying what was used instead.
void Clamp(const std::string& who, const char* field, int& value, int lo, int hi,
           const std::string& why = {}) {
    if (value >= lo && value <= hi) return;
    const int used = value < lo ? lo : hi;
    tf::Log::Warning(who + ": " + field + " " + std::to_string(value) + " is " +
                     (value < lo ? "below " : "above ") + std::to_string(used) + "; using " +
                     std::to_string(used) + why);
    value = used;
}

// Each limit depends on the one before it, so the order matters: size sets the tile count, that
// caps SoOHienThi, and that caps SoODung. With size 3, a SoOHienThi of 12 becomes 9, and a SoODung
// of 10 then becomes 9 too.
void Mend(LevelData& data) {
    const std::string& who = data.name;
    Clamp(who, "size", data.size, LevelData::kMinSize, LevelData::kMaxSize);
    // The size is held first, so the board's tile count cannot overflow.
    const int tiles = data.size * data.size;
    if (data.SoOHienThi > tiles) {
        tf::Log::Warning(who + ": SoOHienThi " + std::to_string(data.SoOHienThi) + " is more than the " +
                         std::to_string(tiles) + " tiles; using " + std::to_string(tiles));
        data.SoOHienThi = tiles;
    }
    // Only the lower bound can still act here, as the value was already cut to the tile count
    // above.
    Clamp(who, "SoOHienThi", data.SoOHienThi, 1, tiles);
    if (data.SoODung > data.SoOHienThi) {
        tf::Log::Warning(who + ": SoODung " + std::to_string(data.SoODung) + " is more than the " +
                         std::to_string(data.SoOHienThi) + " shown tiles; using " +
                         std::to_string(data.SoOHienThi));
        data.SoODung = data.SoOHienThi;
    }
    Clamp(who, "SoODung", data.SoODung, 1, data.SoOHienThi);
    Clamp(who, "timeCountDown", data.timeCountDown, LevelData::kMinCountDown, LevelData::kMaxCountDown);
    // Only a rival's fall wins a level: one without rivals could never be won.
    Clamp(who, "enemy", data.enemy, LevelData::kMinEnemy, LevelData::kMaxEnemy,
          data.enemy < LevelData::kMinEnemy ? ", a level needs a rival to be won" : "");
}

}  // namespace

// `error` may be null and is written only on failure. Numbers out of the playable range are no
// failure; they are mended with a warning.
std::optional<LevelData> LevelData::FromText(std::string_view text, const std::string& name,
                                             std::string* error) {
    std::string why;
    std::optional<LevelData> data = Parse(text, name, why);
    if (!data) {
        if (error) *error = why;
        return std::nullopt;
    }
    Mend(*data);
    return data;
}

// A missing file and a malformed one both give an empty result, but only the malformed one is
// logged here.
std::optional<LevelData> LevelData::Read(const std::string& resourcePath) {
    const std::optional<std::string> text = tf::Resources::LoadText(resourcePath + ".json");
    if (!text) return std::nullopt;
    std::string error;
    std::optional<LevelData> data = Parse(*text, AssetName(resourcePath), error);
    if (!data) tf::Log::Error("Malformed level data \"" + resourcePath + "\": " + error);
    return data;
}

// Logs one error when a replacement is played, naming the level asked for, the reason and what is
// used instead.
LevelData LevelData::Load(int level) {
    const std::string path = ResourcePath(level);
    std::string error;
    std::optional<LevelData> data = ReadQuietly(path, error);
    if (!data) {
        // The nearest playable level below keeps the difficulty close to the one asked for.
        std::string ignored;
        // A number beyond ALL_LEVEL starts the search at ALL_LEVEL. Level 1 or lower has nothing
        // below it, so the loop is skipped and the built-in level is used. Failures on the way go
        // to `ignored`, which keeps the first reason for the log.
        for (int below = std::min(level - 1, Utils::ALL_LEVEL); below >= 1 && !data; --below)
            data = ReadQuietly(ResourcePath(below), ignored);
        if (!data) data = BuiltInLevel();
        const std::string instead =
            data->name == "Level_builtin" ? "a built-in 3 x 3 level with 1 rival" : data->name;
        tf::Log::Error("Level " + std::to_string(level) + ": " + path + ".json " + error + "; playing " +
                       instead + " instead");
    }
    // Runs on the replacement too, so whatever the source, the returned level has been held to the
    // limits.
    Mend(*data);
    return *data;
}

// Overwrites both counts from the size, except for a level named Level_1, which keeps its own. Any
// size other than 3 gets 10 shown tiles and 5 targets.
void LevelData::ApplyEditorRule() {
    if (name == "Level_1") return;
    SoOHienThi = size == 3 ? 5 : 10;
    SoODung = size == 3 ? 2 : 5;
}
