#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/shop/SkinRecords.h"

namespace tf {
class GameObject;
class RawImage;
class Transform;
}  // namespace tf
class WinPanel;

/// The panel that offers the skin whose progress bar just filled, as a live 3D model, for a
/// rewarded ad: claiming unlocks and wears it, declining leaves it locked.
class GetNewSkinUI : public tf::Component {
  public:
    /// The rewardable skins with their 3D models.
    std::vector<DataGetSkin> threeDModelObjects;
    /// Where the preview model is placed.
    tf::Transform* parentCharacter = nullptr;
    /// The 3D preview, shown and hidden with the panel.
    tf::GameObject* view3D = nullptr;
    /// The picture of the 3D preview on the panel; the logic leaves it alone.
    tf::RawImage* render3DUI = nullptr;

    /// Opens the panel for the skin named by `skinName`; `win` is the screen that opened it.
    void OnShow(const SkinName& skinName, WinPanel* win);
    /// The claim button: a rewarded ad, then the skin is the player's.
    void ClaimIt();
    /// The decline button.
    void LoseIt();

    /// The skin on offer and the preview model now shown (or null), for tests.
    const SkinName& offered() const { return currentName; }
    tf::GameObject* model() const { return currentModel.get(); }

  private:
    void Close();

    tf::Handle<tf::GameObject> currentModel;
    SkinName currentName;
    WinPanel* win = nullptr;
    /// Counts openings, so an ad that ends after a later opening pays nothing twice.
    int opening_ = 0;
    int paidOpening_ = 0;
};
