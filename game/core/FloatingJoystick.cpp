/*
 * Shows the joystick's ring while a finger steers: hidden at start, shown on the accepted press
 * and hidden on that finger's release.
 */
#include "game/core/FloatingJoystick.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

void FloatingJoystick::Start() {
    Joystick::Start();
    if (background) background->gameObject().SetActive(false);
}

void FloatingJoystick::OnPointerDown(const tf::PointerEventData& eventData) {
    // Another finger on the play area leaves the ring under the steering one.
    if (!TakeFinger(eventData)) return;
    // The ring is moved before the base class handles the press, which so finds it already under
    // the finger.
    if (background) {
        background->SetAnchoredPosition(ScreenPointToAnchoredPosition(eventData.position));
        background->gameObject().SetActive(true);
    }
    Joystick::OnPointerDown(eventData);
}

void FloatingJoystick::OnPointerUp(const tf::PointerEventData& eventData) {
    if (!IsSteeringFinger(eventData)) return;
    if (background) background->gameObject().SetActive(false);
    Joystick::OnPointerUp(eventData);
}
