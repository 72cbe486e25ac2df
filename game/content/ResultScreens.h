#pragma once

namespace tf {
class Canvas;
class Scene;
}  // namespace tf
class CoinAnimFloat;
class ContentStore;
class GetNewSkinUI;
class LosePanel;
class MessagePopup;
class ProgressPanel;
class RandomSpinWheel;
class UiController;
class WinPanel;

/// The screens around a level's end, as the Gameplay scene holds them.
struct ResultScreensRefs {
    WinPanel* win = nullptr;
    RandomSpinWheel* wheel = nullptr;
    GetNewSkinUI* newSkin = nullptr;
    /// The win screen's own popup for the last-level notice.
    MessagePopup* comingSoon = nullptr;
    LosePanel* lose = nullptr;
    CoinAnimFloat* coins = nullptr;
    ProgressPanel* strip = nullptr;
};

/// Fills the game screen's "WinPanel" and "LosePanel" objects (as UiController holds them) with
/// the win screen, its spin wheel, skin bar, new-skin panel and coming-soon popup, and the lose
/// screen; puts the level progress strip on the menu under the level caption, and the coin flight
/// on a canvas of its own drawn over `canvas`. Call after the game screen and the skin lists are
/// built, inside the scene's build scope.
ResultScreensRefs BuildResultScreens(tf::Scene& scene, tf::Canvas& canvas, ContentStore& store,
                                     UiController& ui);
