#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace tf {
class Text;
}  // namespace tf
struct SkinCatalog;

/// The lines under the shop's preview figure: the chosen skin's name, and whether it is worn or
/// how it is won while locked (the tab's random unlock and its price; for the skins the win
/// screen's bar earns, winning levels too). Follows the shop's skin events while shown.
class SkinHint : public tf::Component {
  public:
    /// The chosen skin's name.
    tf::Text* skinTitle = nullptr;
    /// Worn, or how to win it.
    tf::Text* hint = nullptr;
    /// The skins, their tabs and the win screen's rewards.
    const SkinCatalog* catalog = nullptr;

    /// Shows `skin`; `worn` when it is being put on (a bought skin, before its button wears it).
    void Show(const std::string& skin, bool worn);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Selected(const std::string& skin);
    void Bought(const std::string& skin);

    bool subscribed_ = false;
};
