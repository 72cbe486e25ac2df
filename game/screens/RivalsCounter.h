#pragma once

#include "engine/scene/Component.h"

namespace tf {
class GameObject;
class Text;
}  // namespace tf

/// The play HUD's rivals-left counter: how many of the level's rivals still stand, so the win
/// condition can be seen dropping to zero. Lives in the gameplay layout (so the menu never shows
/// it) and hides its pill while the win or lose screen is open.
class RivalsCounter : public tf::Component {
  public:
    /// The number of rivals still standing.
    tf::Text* countText = nullptr;
    /// The pill with the icon and the number.
    tf::GameObject* content = nullptr;

    /// Rivals of the roster's current level that are not dead; 0 without a roster.
    static int RivalsStanding();

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void Refresh();
};
