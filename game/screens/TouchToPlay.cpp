/*
 * Turns a click or a pointer entering the area into the start of play: both hide the area and set
 * the state to FREE, but only a click also starts the camera animation.
 */
#include "game/screens/TouchToPlay.h"

#include "engine/scene/GameObject.h"
#include "game/characters/CameraFollow.h"
#include "game/core/GameManager.h"

namespace {
void LeaveWait() {
    if (GameManager* game = GameManager::Instance()) game->state = GameState::FREE;
}
}  // namespace

void TouchToPlay::OnPointerClick(const tf::PointerEventData& /*eventData*/) {
    gameObject().SetActive(false);
    LeaveWait();
    if (CameraFollow* camera = CameraFollow::Instance()) camera->AnimationStartCam();
}

void TouchToPlay::OnPointerEnter(const tf::PointerEventData& /*eventData*/) {
    gameObject().SetActive(false);
    LeaveWait();
}
