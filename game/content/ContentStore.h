#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "game/screens/EmojiData.h"
#include "game/shop/SkinCatalog.h"
#include "game/shop/SkinRecords.h"

namespace tf {
class AudioClip;
}

/// Owns the scene's data assets (skin records, message pictures, sound clips) for as long as the
/// scene lives, at stable addresses, so components can point at them as they would at assets.
class ContentStore : public tf::Component {
  public:
    SkinCatalog catalog;
    std::deque<SkinName> skinNames;
    std::deque<SkinData> skinDatas;
    std::deque<DataGetSkin> figures;
    std::deque<DataShop> shopTabs;
    /// The shop's preview figures (meshes only), one per skin sold in a tab.
    std::deque<DataGetSkin> shopFigures;
    EmojiData emojiData;
    std::vector<std::shared_ptr<const tf::AudioClip>> clips;

    /// The name record of `name` (the first, should two share it), or null; a lookup, not a scan.
    const SkinName* FindName(const std::string& name) const;
    /// The displayable figure of `name`, or null.
    const DataGetSkin* FindFigure(const std::string& name) const;

  private:
    /// The name records by name, caught up with `skinNames` (which only grows) at each lookup.
    mutable std::unordered_map<std::string, const SkinName*> nameIndex_;
    mutable size_t indexedNames_ = 0;
};
