/*
 * Finds name records through a hash index extended on demand, figures by linear scan.
 */
#include "game/content/ContentStore.h"

const SkinName* ContentStore::FindName(const std::string& name) const {
    // Appending to a deque moves no element, so pointers indexed earlier stay valid.
    for (; indexedNames_ < skinNames.size(); ++indexedNames_)
        nameIndex_.emplace(skinNames[indexedNames_].nameSkin, &skinNames[indexedNames_]);
    const auto it = nameIndex_.find(name);
    return it == nameIndex_.end() ? nullptr : it->second;
}

const DataGetSkin* ContentStore::FindFigure(const std::string& name) const {
    // A figure with a null name record never matches.
    for (const DataGetSkin& f : figures)
        if (f.nameSkin && f.nameSkin->nameSkin == name) return &f;
    return nullptr;
}
