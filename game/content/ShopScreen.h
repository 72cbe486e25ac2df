#pragma once

#include <array>

namespace tf {
class Button;
class Camera;
class Canvas;
class GameObject;
class RawImage;
class Scene;
}  // namespace tf
class ContentStore;
class ShopManager;
class SkinContent;
class SkinTabButton;

/// The shop screen's main pieces, for the programs and the tests that drive them.
struct ShopScreenRefs {
    ShopManager* shop = nullptr;
    /// The screen's object: shown opens the shop, hidden closes it.
    tf::GameObject* screen = nullptr;
    /// Indexed by TabShop.
    std::array<SkinTabButton*, 3> tabs{};
    std::array<SkinContent*, 3> contents{};
    tf::Button* randomUnlock = nullptr;
    tf::Button* freeCoins = nullptr;
    tf::Button* resetSkin = nullptr;
    tf::Button* home = nullptr;
    /// Where the live figure is shown on screen (the renderer draws the preview camera into it).
    tf::RawImage* figureDisplay = nullptr;
    /// The preview's own camera, looking at the figure under the shop's view3DUI node.
    tf::Camera* previewCamera = nullptr;
};

/// Coins a free-coins advertisement grants.
constexpr int kShopFreeCoins = 300;

/// Builds the hidden shop screen on `canvas` from the store's catalogue (its shop tabs must be
/// built), with the world node that holds the live preview figure. The menu's "ShopButton", when
/// there is one, opens it. The coin counter and the message popup are raised above it.
ShopScreenRefs BuildShopScreen(tf::Scene& scene, tf::Canvas& canvas, ContentStore& store);
