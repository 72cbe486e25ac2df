#pragma once

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "game/shop/TabShop.h"

namespace tf {
class Button;
class Image;
class Text;
}  // namespace tf

/// A shop tab's button: switches the shop to its tab and shows whether that tab is shown.
class SkinTabButton : public tf::Component {
  public:
    /// Factor of the picture's size while the tab is shown.
    static constexpr float kSelectedScale = 1.2f;
    /// Length of the size tween, seconds.
    static constexpr float kResizeSeconds = 0.1f;

    /// The button on this object; taken at first activation when unset.
    tf::Button* button = nullptr;
    TabShop tabShop = TabShop::Common;
    /// Picture while its tab is shown.
    tf::TextureRef activeButton;
    /// The label; the first text label among the children when unset.
    tf::Text* text = nullptr;
    glm::vec4 textStart{1.0f};
    glm::vec4 textSelected{1.0f};

    void EnableTab();
    void DisableTab();
    /// The click action.
    void OnSelectTabButton();

    /// The picture the button had when first activated; for tests.
    const tf::TextureRef& inactivePicture() const { return disactiveButton; }
    /// The picture's size when first activated, reference pixels; for tests.
    glm::vec2 restingSize() const { return sizeDelta; }

  protected:
    void Awake() override;

  private:
    /// Takes the button, picture and size once, at first activation or first use.
    void Capture();
    tf::Image* Picture() const;

    tf::TextureRef disactiveButton;
    glm::vec2 sizeDelta{0.0f};
    bool captured_ = false;
};
