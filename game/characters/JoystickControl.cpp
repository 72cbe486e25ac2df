/*
 * Writes the joystick's axes into the shared intent on physics steps and frames alike, so both
 * kinds of reader get a current value.
 */
#include "game/characters/JoystickControl.h"

#include "engine/scene/GameObject.h"
#include "game/characters/MoveIntent.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"

void JoystickControl::FixedUpdate() {
    Fill();
}

void JoystickControl::Update() {
    Fill();
}

void JoystickControl::Fill() {
    if (!intent) return;
    const GameManager* gm = GameManager::Instance();
    const Joystick* joystick = gm ? gm->mainJoystick : nullptr;
    // Resetting the intent keeps the last deflection from steering on.
    if (!joystick || !joystick->gameObject().activeInHierarchy()) {
        *intent = MoveIntent{};
        return;
    }
    *intent = MoveIntent{true, {joystick->Horizontal(), joystick->Vertical()}};
}
