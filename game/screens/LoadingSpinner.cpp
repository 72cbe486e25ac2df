#include "game/screens/LoadingSpinner.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void LoadingSpinner::Update() {
    // The bar shows the time the screen was up before this frame, so the first frame shows it
    // empty: a sliver of fill there would have the graphics driver make the fill's programs
    // before that frame could show.
    const float shownBefore = seconds_;
    seconds_ += scene().clock().deltaTime();
    if (spinner) {
        const float degrees = std::fmod(seconds_ * degreesPerSecond, 360.0f);
        spinner->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(-degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    if (bar) bar->fillAmount = fillSeconds > 0.0f ? std::min(1.0f, shownBefore / fillSeconds) : 1.0f;
}
