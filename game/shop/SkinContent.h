#pragma once

#include <functional>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"
#include "game/shop/SkinRecords.h"

namespace tf {
class GridLayoutGroup;
}
class SkinButton;

/// One shop tab's content: the grid of its skin buttons, its random pick and the unlock roulette.
class SkinContent : public tf::Component {
  public:
    /// Seconds between two highlights of the roulette.
    static constexpr float kRouletteStep = 0.2f;
    /// Most highlights of one roulette, the final one included.
    static constexpr int kMaxRouletteSteps = 7;

    /// Copied once per item; its root carries a SkinButton.
    tf::Template skinButtonPrefabs;
    /// The tab's catalogue; null for a tab that is not offered.
    const DataShop* dataShop = nullptr;
    /// Parent of the buttons.
    tf::GridLayoutGroup* gridLayoutGroup = nullptr;

    /// Builds the buttons on first use, refreshes them afterwards.
    void Init();
    /// Shows the content; takes `bgActives` as its own if it has none yet.
    void EnableContent(const std::vector<tf::TextureRef>& bgActives);
    void DisableContent();
    /// Takes `bgActives` as its own if it has none yet (the shop's list, before a first showing).
    void AdoptBackgrounds(const std::vector<tf::TextureRef>& bgActives);
    void RefreshUI();
    /// A random locked item of the tab, or null when every one is owned.
    const ShopItem* GetRandomShopItem() const;
    /// Locks the buttons and plays the roulette ending on `target`'s button, then runs `callback`.
    void StartRandom(const ShopItem* target, std::function<void()> callback);

    /// Ends a running roulette at once: lands on its target, runs its callback, frees the buttons.
    /// Nothing happens when none runs. The shop calls it when it closes mid-roulette.
    void FinishRandom();
    /// A roulette is running.
    bool isRolling() const { return static_cast<bool>(rouletteDone_); }

    /// The tab's buttons, button i showing item i; for tests.
    const std::vector<SkinButton*>& buttons() const { return currentSkinButton; }
    /// Every button the roulette highlighted, in order, the final one included; for tests.
    const std::vector<SkinButton*>& rouletteTrail() const { return trail_; }

  private:
    tf::Routine Roulette();
    /// Highlights the target's button after the button highlighted last.
    void LandOnTarget();
    /// Runs the roulette's callback, then frees the buttons.
    void EndRoulette();

    std::string rouletteTarget_;
    std::function<void()> rouletteDone_;
    SkinButton* lastHighlighted_ = nullptr;

    std::vector<SkinButton*> currentSkinButton;
    std::vector<tf::TextureRef> bgActives;
    std::vector<SkinButton*> trail_;
};
