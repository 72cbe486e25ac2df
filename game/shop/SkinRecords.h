#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Template.h"

/// A skin's identity: its exact, case-sensitive name.
struct SkinName {
    std::string nameSkin;
};

/// One skin button of a shop tab.
struct ShopItem {
    /// Button picture when owned; also the picture of the unlock message.
    tf::TextureRef activeItem;
    /// Button picture while locked.
    tf::TextureRef disactiveItem;
    /// Large picture of the preview area.
    tf::TextureRef preview;
    const SkinName* itemName = nullptr;
};

/// A shop tab's skins in display order.
struct DataShop {
    std::vector<ShopItem> listItems;
};

/// A playable skin: the player character template worn with it.
struct SkinData {
    /// Its root carries a CharacterMovement.
    tf::Template mainSkin;
    const SkinName* nameSkin = nullptr;
};

/// A displayable skin: a figure used as a rival, the shop preview and the reward model.
struct DataGetSkin {
    const SkinName* nameSkin = nullptr;
    /// Rival figure template; its root carries an EnemyBase.
    tf::Template model;
    /// Picture on the win screen's progress bar.
    tf::TextureRef preview;
    /// The skin still to be earned, drawn whole behind the bar's filling preview; the preview
    /// itself when unset.
    tf::TextureRef silhouette;
};
