#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace tf {
class GameObject;
}

/// Puts the level caption where its layout wants it: big at the top centre of the menu, small in
/// the top band's left corner during play, clear of the target sign.
class CaptionSpot : public tf::Component {
  public:
    /// A place of the caption: anchors (fractions of the screen), anchored position and size
    /// (reference pixels) and its glyph size (reference pixels).
    struct Spot {
        glm::vec2 anchorMin{0.5f};
        glm::vec2 anchorMax{0.5f};
        glm::vec2 position{0.0f};
        glm::vec2 size{0.0f};
        float fontSize = 40.0f;
    };
    /// The gameplay layout; while it shows, the caption takes `playSpot`, otherwise `menuSpot`.
    tf::GameObject* gameplay = nullptr;
    Spot menuSpot;
    Spot playSpot;

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void Place();
    int placed_ = -1;  // 0 menu, 1 play
};
