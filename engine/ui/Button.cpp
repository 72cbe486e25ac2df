/*
 * Keeps two flags fed by the pointer callbacks and works out tint and scale from them on request,
 * so no visual state is pushed to the graphic here.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"

namespace tf {

// The order of the tests ranks the states: disabled beats pressed, and pressed beats hovered.
glm::vec4 Button::CurrentTint() const {
    if (transition != Transition::ColorTint) return normalColor;
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

float Button::CurrentScale() const {
    return transition == Transition::Scale && interactable && pressed_ ? pressedScale : 1.0f;
}

Graphic* Button::TransitionGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (interactable) pressed_ = true;
}
void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}
void Button::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
}
void Button::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

// Clears both flags so that a button disabled mid-press does not come back looking pressed.
void Button::OnDisable() {
    pressed_ = false;
    hovered_ = false;
}

}  // namespace tf
