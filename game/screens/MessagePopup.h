#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace tf {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace tf

/// The message popup: title, text, optional picture and buttons; grows in and shrinks away.
/// Lives on the popup's root object; the scene binds `ClosePopup` to its close button.
class MessagePopup : public tf::Component {
  public:
    /// The panel that holds everything else; the part that scales in and out.
    tf::RectTransform* mainContent = nullptr;
    tf::Text* header = nullptr;
    tf::Text* mainText = nullptr;
    tf::Image* mainImage = nullptr;

    /// Shows a message; `mainSprite` may be null (no picture), `callback` may be empty. The
    /// callback runs on every press of any of the popup's buttons until the next message.
    void OnShow(const std::string& title, const std::string& mainText, const tf::TextureRef& mainSprite,
                std::function<void()> callback);
    /// The close button's action, bound by the scene.
    void ClosePopup();

    /// The buttons the popup attaches its callbacks to, for tests.
    const std::vector<tf::Button*>& buttons() const { return btns; }

  protected:
    void Awake() override;

  private:
    void CollectButtons();
    std::vector<tf::Button*> btns;
};
