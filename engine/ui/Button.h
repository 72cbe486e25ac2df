#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace tf {

/// A pressable element: invokes `onClick` on a press and release over it. Its pressed and
/// hovered state, with the transition data, tell the renderer how to draw the target graphic.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
  public:
    enum class Transition { None, ColorTint, Scale };

    /// A non-interactable button takes presses (so nothing below gets them) but never clicks.
    bool interactable = true;
    /// Raised on each click while interactable and active and enabled.
    UiEvent<> onClick;

    /// How the renderer shows the button's state.
    Transition transition = Transition::ColorTint;
    /// The graphic the transition applies to; null means the graphic on the button's object.
    Handle<Graphic> targetGraphic;
    /// Tints multiplied into the target graphic's colour per state, RGBA 0..1.
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Scale while pressed with the Scale transition (1 = none).
    float pressedScale = 0.92f;

    /// A pointer pressed it and has not been released.
    bool isPressed() const { return pressed_; }
    /// A pointer is over it.
    bool isHighlighted() const { return hovered_; }
    /// The tint for the current state (normal colour when the transition is not ColorTint).
    glm::vec4 CurrentTint() const;
    /// The scale for the current state (1 unless the Scale transition shows a press).
    float CurrentScale() const;
    /// The transition's graphic: `targetGraphic`, else the graphic on this object, or null.
    Graphic* TransitionGraphic() const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

  protected:
    void OnDisable() override;

  private:
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace tf
