#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"
#include "game/core/Singleton.h"
#include "game/shop/SkinRecords.h"
#include "game/shop/TabShop.h"

namespace tf {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace tf
class SkinContent;
class SkinTabButton;

/// The skin shop. Its object is the shop screen: showing it opens the shop, hiding it closes it.
class ShopManager : public Singleton<ShopManager> {
  public:
    /// A skin name was chosen, worn or bought.
    using ChangeSkin = tf::Event<const std::string&>;
    /// A skin has become the chosen one in the shop (worn, or only looked at).
    static inline ChangeSkin onSelectedSkin;
    /// A skin has been unlocked by the random unlock; its button wears it.
    static inline ChangeSkin onBuySkin;

    /// Price of a random unlock per tab, coins.
    static constexpr int kCommonPrice = 999;
    static constexpr int kRarePrice = 1499;
    static constexpr int kEpicPrice = 2499;

    /// The chosen skin's preview picture; sized to its sprite whenever the sprite changes.
    tf::Image* previewSkin = nullptr;
    /// Preview picture of "stickman".
    tf::TextureRef stickmanDefault;
    /// Indexed by TabShop (Common, Rare, Epic).
    std::array<SkinTabButton*, 3> tabButtons{};
    /// Indexed by TabShop; each holds its tab's DataShop (or none for a tab not offered).
    std::array<SkinContent*, 3> tabContents{};
    /// Backgrounds of owned skins' buttons; must not be empty.
    std::vector<tf::TextureRef> bgActives;
    /// The tab shown; NONE until one has been shown. Kept between openings.
    TabShop currentTab = TabShop::NONE;
    /// Random unlock; the scene binds UnlockRandom(buyCoin).
    tf::Button* getRandomSkinBtn = nullptr;
    /// Free coins; the scene binds WatchAdsToGetCoins(coin).
    tf::Button* watchAds = nullptr;
    /// Leaves the shop.
    tf::Button* home = nullptr;
    /// Figures for the 3D preview.
    std::vector<const DataGetSkin*> skinDatas;
    /// Parent of the preview figure; shown while the shop is open.
    tf::GameObject* view3DUI = nullptr;
    /// Price of a random unlock in the shown tab.
    tf::Text* coinBuyText = nullptr;
    /// Back to "stickman"; the scene binds ResetToDefault(). Interactable only while another skin
    /// is worn.
    tf::Button* resetSkinBtn = nullptr;

    /// Shows another tab (the tab buttons' action).
    void ChangeTab(TabShop nextTab);
    /// The first tab holding the worn skin; Common when none does.
    TabShop GetCurrentTabFromSkin() const;
    bool CheckSkinInTab(const std::string& skin, TabShop tab) const;
    void EnableTabButton(SkinTabButton* skin);
    void EnableTabContent(SkinContent* skinContent);
    /// Init() on every tab content, shown or not; a tab never shown first gets `bgActives`.
    void Refresh();
    /// Shows the preview figure of `skinName`, or none when it has no figure.
    void OnSelectModel(const std::string& skinName);
    /// Wears "stickman" again.
    void ResetToDefault();
    /// A rewarded ad; on success `coin` coins are granted exactly once, even when the answer
    /// comes after the shop has closed.
    void WatchAdsToGetCoins(int coin);
    /// Unlocks a random locked skin of the shown tab for the tab's price; nothing while no tab has
    /// been shown yet (`buyCoin` is the price the scene offers for that case, never charged).
    void UnlockRandom(int buyCoin);

    /// The unlock price of `tab`; `fallback` for NONE.
    static int PriceOf(TabShop tab, int fallback);
    /// The preview figure now shown, or null; for tests.
    tf::GameObject* previewModel() const { return lastPreviewModel.get(); }
    /// A random unlock is running (buttons locked until its done steps); for tests.
    bool isUnlocking() const { return unlocking_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Offers the reset button only while another skin than the default is worn.
    void Update() override;

  private:
    tf::Routine FirstShow();
    void UnlockDone(const ShopItem& item);
    void SetButtonsInteractable(bool interactable);
    SkinContent* ContentOf(TabShop tab) const;
    SkinTabButton* TabButtonOf(TabShop tab) const;
    void SetPreview(const tf::TextureRef& sprite);

    tf::Handle<tf::GameObject> lastPreviewModel;
    bool opened_ = false;
    bool unlocking_ = false;
};
