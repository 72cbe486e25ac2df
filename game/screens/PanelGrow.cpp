/*
 * Restarts a card's opening animation from zero scale, first dropping whatever tween still runs on
 * its transform.
 */
#include "game/screens/PanelGrow.h"

#include "engine/scene/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/RectTransform.h"

void GrowIn(tf::RectTransform* card, float seconds) {
    if (!card) return;
    tf::Transform& node = card->transform();
    tf::DoKill(node);
    node.SetLocalScale(glm::vec3(0.0f));
    tf::DoScale(node, 1.0f, seconds).SetEase(tf::Ease::OutBack).SetUpdate(true);
}
