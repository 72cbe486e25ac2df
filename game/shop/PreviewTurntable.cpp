#include "game/shop/PreviewTurntable.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

void PreviewTurntable::Update() {
    // Unscaled: the shop and the reward panel turn their figure while the game is paused too.
    const float step = degreesPerSecond * scene().clock().unscaledDeltaTime();
    for (tf::Transform* child : transform().children())
        if (!child->gameObject().GetComponent<tf::Camera>())
            child->SetLocalRotation(tf::YawDegrees(step) * child->localRotation());
}
