#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenRef.h"
#include "game/shop/SkinRecords.h"

namespace tf {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace tf
class CoinAnimFloat;
class GetNewSkinUI;
class MessagePopup;
class RandomSpinWheel;

/// The screen after a won level: pays the level reward, moves the level, the five-step strip and
/// the skin bar on, offers the completed skin, and starts the next level from its button. After
/// the last level it shows a one-time coming-soon notice and goes on with random earlier levels.
/// Opening its object (UiController::OpenWin) runs all of it.
class WinPanel : public tf::Component {
  public:
    /// "LEVEL " and the number of the level just won.
    tf::Text* textWinCongrats = nullptr;
    /// Elements meant for a pop-in; the win screen starts no animation on them.
    std::vector<tf::RectTransform*> rectsToScale;
    /// The next-level button's object; its action is NextLevel.
    tf::GameObject* nextBtn = nullptr;
    /// Killed and replaced by a new, empty sequence at every show.
    tf::SequenceRef startSequence;
    CoinAnimFloat* coinAnimFloat = nullptr;
    /// The whole skin progress bar group.
    tf::GameObject* progressObject = nullptr;
    /// The bar's percentage, 00% to 100%.
    tf::Text* progressText = nullptr;
    /// The target skin's preview drawn partly filled (the bar), and whole behind it as the skin
    /// still to be earned (its silhouette picture when it has one).
    tf::Image* filledMainImage = nullptr;
    tf::Image* filledBackImage = nullptr;
    RandomSpinWheel* SpinWheel = nullptr;
    GetNewSkinUI* getNewSkinUI = nullptr;
    /// The skins the bar earns, in a fixed order.
    std::vector<DataGetSkin> skinNames;
    /// The coin reward group; moved and scaled depending on whether the bar is shown.
    tf::RectTransform* coinHolder = nullptr;
    /// The popup of the last-level notice (its own, not the shared one).
    MessagePopup* comingSoon = nullptr;

    /// Coins every win pays.
    static constexpr int kLevelReward = 90;
    /// Percent the skin bar gains per win.
    static constexpr int kProgressPerWin = 20;
    /// The lowest random level played after the last one.
    static constexpr int kFirstReplayLevel = 20;

    /// The next-level button: flies the coins and starts the next level 1.5 seconds later.
    void NextLevel();
    /// True when every skin of skinNames is owned (also for an empty list).
    bool CheckUnlockAllSkin() const;
    /// Shows a new target on the bar (`back` behind it, `skins` itself when none), or switches
    /// the bar off for none.
    void SetNextSkin(const tf::TextureRef& skins, const tf::TextureRef& back = nullptr);
    /// After the reward panel closed: switches the bar off when no skin is left to earn, and
    /// otherwise shows the new target's percentage again.
    void CheckUnlockAllSkinAfterGetSkin();

    /// The last-level marker key: ALL_LEVEL in decimal followed by "level" ("100level").
    static std::string LastLevelMarker();

  protected:
    void OnEnable() override;

  private:
    void ShowPanel();
    tf::Routine ProgressRoutine();
    void BarComplete(int percent);
    /// Puts the target's preview into the bar and `back` (the preview when none) behind it.
    void ShowTarget(const tf::TextureRef& preview, const tf::TextureRef& back);
    tf::Routine NextLevelRoutine();
    /// The next board, built and shown: arena frame, board, level set up again.
    static void StartNextLevel();
};
