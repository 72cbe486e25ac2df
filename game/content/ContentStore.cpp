#include "game/content/ContentStore.h"

const SkinName* ContentStore::FindName(const std::string& name) const {
    for (const SkinName& n : skinNames)
        if (n.nameSkin == name) return &n;
    return nullptr;
}

const DataGetSkin* ContentStore::FindFigure(const std::string& name) const {
    for (const DataGetSkin& f : figures)
        if (f.nameSkin && f.nameSkin->nameSkin == name) return &f;
    return nullptr;
}
