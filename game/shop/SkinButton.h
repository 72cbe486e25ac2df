#pragma once

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "game/shop/SkinRecords.h"

namespace tf {
class Button;
class GameObject;
class Image;
}  // namespace tf

/// One skin of a shop tab: owned or locked, the tick on the worn skin, the highlight on the chosen one.
class SkinButton : public tf::Component {
  public:
    /// The skin shown.
    ShopItem mainItem;
    tf::Image* background = nullptr;
    /// The skin's picture; sized to its sprite.
    tf::Image* mainSkin = nullptr;
    /// Background while the skin is locked.
    tf::TextureRef disactiveBg;
    /// Tick on the worn skin.
    tf::GameObject* tickCurrentSkin = nullptr;
    /// Lock mark while the skin is locked.
    tf::GameObject* lockedObject = nullptr;
    /// Highlight of the chosen skin, also used by the roulette.
    tf::GameObject* highLight = nullptr;

    void Init(const ShopItem& item, const tf::TextureRef& activeBg);
    void RefreshUI();
    /// Listener of ShopManager::onSelectedSkin.
    void SelectedSkin(const std::string& item);
    /// Listener of ShopManager::onBuySkin.
    void OnSkinBuy(const std::string& item);
    /// The click action: wears an owned skin, shows any.
    void OnSkinSelected();
    /// Interactable exactly when `active` is false.
    void ShowForRandomBuy(bool active);
    void HighLight(bool active);

    /// The skin's name, or "" when the item has none.
    const std::string& Name() const;
    bool IsOwned() const;
    bool IsWorn() const;
    /// The background handed over by Init; for tests.
    const tf::TextureRef& activeBackground() const { return activeBg; }
    /// The button on this object (taken at first activation), or null; for tests.
    tf::Button* clickButton() const { return button; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TakeButton();
    /// Steps 2 and 3 of Init: owned or locked look, tick, picture size.
    void ShowState();
    void ShowSelected();

    tf::TextureRef activeBg;
    tf::Button* button = nullptr;
    bool subscribed_ = false;
};
