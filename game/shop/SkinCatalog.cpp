/*
 * Turns the JSON skin catalogue into SkinEntry records and answers lookups by name and by tab.
 * Load passes the document to FromJson, which reads each entry through ReadTab and ReadLook. A
 * fault inside an entry costs that entry or value, while a missing list or required skin rejects
 * the whole document and makes Load fall back to BuiltIn. Find and InTab return pointers into
 * `skins`, which hold until that vector reallocates or goes away. Find is const yet may rebuild
 * its index, so lookups on one catalogue must not overlap between threads.
 */
#include "game/shop/SkinCatalog.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"

using nlohmann::json;

namespace {

constexpr const char* kPath = "Skins/catalog";

void Warn(const std::string& line) {
    tf::Log::Warning("Skin catalogue: " + line);
}

// The empty test is needed because all_of is true for an empty range. Capitals, digits, spaces and
// hyphens all fail, so "robot" passes and "robot2" does not.
bool IsSkinName(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The standard sRGB curve: a straight line near black, a power above it. An input of 0.5 becomes
// about 0.214.
float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Gives 0 to 15, or -1 for a character that is not a hex digit, which ParseColour takes as a
// malformed colour.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" (sRGB) as a linear colour.
std::optional<glm::vec4> ParseColour(const std::string& text) {
    // A '#' with three or four digit pairs; these two lengths guarantee the loop a second digit
    // for each first one.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha keeps this 1 when the text has the six-digit form.
    float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // In "#FF6B3D", i = 2 reads '6' and 'B': 6 * 16 + 11 = 107, and 107 / 255 is about 0.42,
        // stored in channel 1 (green).
        channel[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    // Alpha is a coverage, not a colour: it stays as written.
    return glm::vec4(SrgbToLinear(channel[0]), SrgbToLinear(channel[1]), SrgbToLinear(channel[2]),
                     channel[3]);
}

void ReadFactor(const json& build, const char* key, float lo, float hi, float& out, const std::string& skin) {
    if (!build.contains(key)) return;
    const json& v = build[key];
    if (!v.is_number()) {
        Warn("\"" + skin + "\" has a " + key + " that is not a number; using " + std::to_string(out));
        return;
    }
    const float f = v.get<float>();
    out = std::clamp(f, lo, hi);
    // clamp returns an in-range value unchanged, so an exact comparison is enough to tell that the
    // bound was applied.
    if (out != f)
        Warn("\"" + skin + "\" has " + key + " " + std::to_string(f) + " outside its range; clamped");
}

// Unlike a build factor, an absent colour is warned about. On failure `out` stays untouched; it is
// white because ReadLook passes the fields of a fresh SkinLook.
void ReadColour(const json& palette, const char* key, glm::vec4& out, const std::string& skin) {
    if (!palette.contains(key)) {
        Warn("\"" + skin + "\" has no " + key + " colour; using white");
        return;
    }
    const json& v = palette[key];
    const std::optional<glm::vec4> colour = v.is_string() ? ParseColour(v.get<std::string>()) : std::nullopt;
    if (!colour) {
        Warn("\"" + skin + "\" has a " + key + " colour that is not \"#RRGGBB\"; using white");
        return;
    }
    out = *colour;
}

// Starts from SkinLook's defaults and lets each reader overwrite just the values it can use, so
// the result is complete whatever the entry lacks.
SkinLook ReadLook(const json& entry, const std::string& skin) {
    SkinLook look;
    if (entry.contains("build") && entry["build"].is_object()) {
        const json& build = entry["build"];
        ReadFactor(build, "height", SkinLook::kMinHeight, SkinLook::kMaxHeight, look.height, skin);
        ReadFactor(build, "girth", SkinLook::kMinGirth, SkinLook::kMaxGirth, look.girth, skin);
        ReadFactor(build, "headSize", SkinLook::kMinHeadSize, SkinLook::kMaxHeadSize, look.headSize, skin);
    } else {
        Warn("\"" + skin + "\" has no build; using the standard one");
    }
    if (entry.contains("palette") && entry["palette"].is_object()) {
        const json& palette = entry["palette"];
        ReadColour(palette, "body", look.body, skin);
        ReadColour(palette, "head", look.head, skin);
        ReadColour(palette, "limbs", look.limbs, skin);
        ReadColour(palette, "accent", look.accent, skin);
    } else {
        Warn("\"" + skin + "\" has no palette; using white");
    }
    // An absent accessory is accepted silently and stays "none"; a wrong type or unknown name gets
    // a warning.
    if (entry.contains("accessory")) {
        const json& v = entry["accessory"];
        // The type test must come first: get<std::string>() throws on a JSON value that is not a
        // string.
        if (v.is_string() && SkinLook::IsKnownAccessory(v.get<std::string>())) {
            look.accessory = v.get<std::string>();
        } else {
            Warn("\"" + skin + "\" has an unknown accessory; using none");
        }
    }
    return look;
}

// The match is case-sensitive: "Rare" gives TabShop::Rare, while "rare" is warned about and gives
// NONE. An absent tab and "None" both give NONE without a warning.
TabShop ReadTab(const json& entry, const std::string& skin) {
    if (!entry.contains("tab")) return TabShop::NONE;
    const json& v = entry["tab"];
    const std::string tab = v.is_string() ? v.get<std::string>() : "";
    if (tab == "Common") return TabShop::Common;
    if (tab == "Rare") return TabShop::Rare;
    if (tab == "Epic") return TabShop::Epic;
    if (tab != "None") Warn("\"" + skin + "\" names an unknown tab; it is not sold in the shop");
    return TabShop::NONE;
}

// Colours given here are already linear and do not pass through SrgbToLinear, and the factors are
// not clamped, so callers must keep them within SkinLook's ranges.
SkinEntry Entry(std::string name, TabShop tab, float height, float girth, float headSize, glm::vec3 body,
                glm::vec3 head, glm::vec3 limbs, glm::vec3 accent, std::string accessory) {
    SkinLook look;
    look.height = height;
    look.girth = girth;
    look.headSize = headSize;
    look.body = glm::vec4(body, 1.0f);
    look.head = glm::vec4(head, 1.0f);
    look.limbs = glm::vec4(limbs, 1.0f);
    look.accent = glm::vec4(accent, 1.0f);
    look.accessory = std::move(accessory);
    return SkinEntry{std::move(name), tab, std::move(look)};
}

}  // namespace

std::optional<SkinCatalog> SkinCatalog::FromJson(const json& document) {
    if (!document.is_object() || !document.contains("skins") || !document["skins"].is_array()) {
        tf::Log::Error("Skin catalogue: the document has no \"skins\" list");
        return std::nullopt;
    }
    SkinCatalog catalog;
    // Serves twice: it rejects repeated names here and decides below which win rewards name an
    // accepted skin.
    std::set<std::string> seen;
    for (const json& entry : document["skins"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            Warn("an entry without a name was skipped");
            continue;
        }
        const std::string name = entry["name"].get<std::string>();
        if (!IsSkinName(name)) {
            Warn("\"" + name + "\" is not a lower-case single word; skipped");
            continue;
        }
        // insert reports false when the name is already present, so the first entry wins and its
        // position in the display order stands.
        if (!seen.insert(name).second) {
            Warn("\"" + name + "\" is listed twice; the second entry was skipped");
            continue;
        }
        catalog.skins.push_back(SkinEntry{name, ReadTab(entry, name), ReadLook(entry, name)});
    }
    // A document without this list passes here with no rewards, then fails the first-reward check
    // at the end.
    if (document.contains("winRewards") && document["winRewards"].is_array()) {
        std::set<std::string> rewarded;
        for (const json& v : document["winRewards"]) {
            const std::string name = v.is_string() ? v.get<std::string>() : "";
            if (!seen.count(name)) {
                Warn("the reward \"" + name + "\" is not a skin of the catalogue; skipped");
            } else if (!rewarded.insert(name).second) {
                Warn("the reward \"" + name + "\" is listed twice; skipped");
            } else {
                catalog.winRewards.push_back(name);
            }
        }
    }
    // Checked after the entries are read, since a required skin may have been listed but skipped
    // for a bad name.
    for (const char* required : {kDefaultSkin, kFirstReward}) {
        if (!catalog.Find(required)) {
            tf::Log::Error(std::string("Skin catalogue: the skin \"") + required + "\" is missing");
            return std::nullopt;
        }
    }
    // Being a skin of the catalogue is not enough: the first reward must also have survived the
    // filtering of the reward list.
    if (std::find(catalog.winRewards.begin(), catalog.winRewards.end(), kFirstReward) ==
        catalog.winRewards.end()) {
        tf::Log::Error(std::string("Skin catalogue: \"") + kFirstReward + "\" is not among the win rewards");
        return std::nullopt;
    }
    return catalog;
}

// A document that cannot be loaded and one that FromJson rejects both end in BuiltIn, so the
// caller gets a catalogue either way.
SkinCatalog SkinCatalog::Load() {
    if (const std::optional<json> document = tf::Resources::LoadJson(kPath)) {
        if (std::optional<SkinCatalog> catalog = FromJson(*document)) return std::move(*catalog);
    }
    tf::Log::Error(std::string("The skin catalogue \"") + kPath +
                   "\" cannot be used; using the built-in one");
    return BuiltIn();
}

// Nothing validates this list, so an edit must keep what FromJson demands of a file: the default
// skin, the first reward, and that reward in winRewards.
SkinCatalog SkinCatalog::BuiltIn() {
    SkinCatalog c;
    c.skins = {
        Entry(kDefaultSkin, TabShop::Common, 1.0f, 1.0f, 1.0f, {0.90f, 0.90f, 0.90f}, {0.90f, 0.90f, 0.90f},
              {0.03f, 0.03f, 0.03f}, {1.0f, 0.15f, 0.05f}, "none"),
        Entry(kFirstReward, TabShop::NONE, 1.0f, 1.1f, 1.15f, {0.35f, 0.01f, 0.02f}, {0.02f, 0.02f, 0.02f},
              {0.02f, 0.02f, 0.02f}, {0.80f, 0.80f, 0.80f}, "mask"),
        Entry("robot", TabShop::Rare, 1.05f, 1.25f, 1.05f, {0.50f, 0.55f, 0.60f}, {0.70f, 0.75f, 0.80f},
              {0.15f, 0.18f, 0.22f}, {0.0f, 0.45f, 1.0f}, "antenna"),
        Entry("king", TabShop::Epic, 1.08f, 1.05f, 1.05f, {0.25f, 0.03f, 0.45f}, {0.95f, 0.70f, 0.50f},
              {0.10f, 0.02f, 0.20f}, {1.0f, 0.70f, 0.05f}, "crown"),
    };
    c.winRewards = {kFirstReward};
    return c;
}

// Uses the index while its recorded size matches `skins`, and otherwise rebuilds it and looks
// again. The index holds positions, not pointers, so it stays usable in a copied or moved
// catalogue.
const SkinEntry* SkinCatalog::Find(const std::string& name) const {
    const auto lookUp = [&]() -> const SkinEntry* {
        const auto it = index_.find(name);
        // The bounds test keeps a stale position from reading past the end of `skins`.
        if (it == index_.end() || it->second >= skins.size()) return nullptr;
        return &skins[it->second];
    };
    const SkinEntry* found = indexedSkins_ == skins.size() ? lookUp() : nullptr;
    // A list that grew, shrank or was rewritten since the index was made is indexed again.
    if (indexedSkins_ != skins.size() || (found && found->name != name)) {
        // Old positions must go first, because emplace would not replace them. For the same reason
        // a name occurring twice in `skins` maps to its first position.
        index_.clear();
        for (size_t i = 0; i < skins.size(); ++i)
            index_.emplace(skins[i].name, i);
        indexedSkins_ = skins.size();
        found = lookUp();
    }
    return found;
}

// Scans the whole list in order; passing NONE yields the skins that no shop tab sells.
std::vector<const SkinEntry*> SkinCatalog::InTab(TabShop tab) const {
    std::vector<const SkinEntry*> out;
    for (const SkinEntry& skin : skins)
        if (skin.tab == tab) out.push_back(&skin);
    return out;
}
