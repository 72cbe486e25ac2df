/*
 * Turns the game to its lost state and presents the result each time the screen is enabled.
 * OnEnable sets the state, puts the joystick away, writes the caption and starts the pop-in; the
 * retry is passed on to UiController.
 */
#include "game/screens/LosePanel.h"

#include <cstdio>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/EnemyBase.h"
#include "game/core/GameManager.h"
#include "game/core/Joystick.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/UiController.h"

void LosePanel::OnEnable() {
    if (GameManager* game = GameManager::Instance()) game->state = GameState::LOSE;
    EnemyBase::IsOnSound = false;
    if (Joystick* joystick = Joystick::Instance()) {
        joystick->ResetJoystick();
        joystick->gameObject().SetActive(false);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->lose);
    if (textLose) {
        char digits[16];
        // At least two digits: level 7 reads "LEVEL 07", level 123 reads "LEVEL 123".
        std::snprintf(digits, sizeof digits, "%02d", Utils::pLevel());
        textLose->text = std::string("LEVEL ") + digits;
    }
    // A pop-in left from an earlier opening would go on scaling the same elements against the new
    // one.
    startSequence.Kill();
    tf::Sequence& sequence = scene().System<tf::TweenManager>().CreateSequence();
    startSequence = sequence;
    for (tf::RectTransform* rect : rectsToScale) {
        if (!rect) continue;
        tf::Transform& node = rect->transform();
        // Set to zero before the tween is made, so the element grows from nothing to full size.
        node.SetLocalScale(glm::vec3(0.0f));
        // Joined: every element bounces in at the same time.
        sequence.Join(tf::DoScale(node, 1.0f, kPopSeconds).SetEase(tf::Ease::OutBounce));
    }
}

void LosePanel::ResetLevel() {
    if (UiController* ui = UiController::Instance()) ui->ResetLevel();
}
