#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/shop/SkinLook.h"
#include "game/shop/TabShop.h"

/// One skin of the catalogue file "Skins/catalog".
struct SkinEntry {
    /// The skin's exact name: the key of its ownership and of the worn skin.
    std::string name;
    /// Shop tab it is sold in, or NONE for a skin only earned through the win screen's bar.
    TabShop tab = TabShop::NONE;
    SkinLook look;
};

/// The skin catalogue: every skin, its tab and its look, in display order, and the skins the win
/// screen's progress bar earns. The scene's skin lists (the playable skins, the shop tabs, the
/// display models, the rivals, the win screen's and reward panel's lists) are built from it.
///
/// File format (data/Skins/catalog.json):
///
///     { "skins": [ { "name": "stickman", "tab": "Common",
///                    "build": { "height": 1.0, "girth": 1.0, "headSize": 1.0 },
///                    "palette": { "body": "#F4F4F4", "head": "#F4F4F4",
///                                 "limbs": "#2B2B2B", "accent": "#FF6B3D" },
///                    "accessory": "none" }, ... ],
///       "winRewards": [ "imposter", ... ] }
///
/// Names are lower-case single words; "tab" is "Common", "Rare", "Epic" or "None" (or absent);
/// colours are sRGB "#RRGGBB" or "#RRGGBBAA", turned into linear values on loading.
struct SkinCatalog {
    /// The default skin, worn and owned from the first run.
    static constexpr const char* kDefaultSkin = "stickman";
    /// The win screen's first reward target.
    static constexpr const char* kFirstReward = "imposter";

    std::vector<SkinEntry> skins;
    /// Skins earned through the win screen's progress bar, in order ("imposter" first).
    std::vector<std::string> winRewards;

    /// Reads "Skins/catalog"; a missing or broken file is logged and gives the built-in catalogue.
    static SkinCatalog Load();
    /// The catalogue in `document`. A bad entry is skipped and a bad value replaced by its default
    /// (each with a warning); nullopt (logged) when the document is not a catalogue or lacks
    /// "stickman", "imposter" or "imposter" as a reward.
    static std::optional<SkinCatalog> FromJson(const nlohmann::json& document);
    /// The small catalogue used when the file cannot be: "stickman", "imposter", "robot", "king".
    static SkinCatalog BuiltIn();

    /// The skin named `name` exactly (the first such, should two share it), or null. A lookup by
    /// name, not a scan: the game looks up every skin of a catalogue of any size.
    const SkinEntry* Find(const std::string& name) const;
    /// The skins of `tab`, in display order.
    std::vector<const SkinEntry*> InTab(TabShop tab) const;

  private:
    /// Where each name first sits in `skins`; made again when `skins` has grown or shrunk since,
    /// or a lookup finds another name in its place.
    mutable std::unordered_map<std::string, size_t> index_;
    mutable size_t indexedSkins_ = 0;
};
