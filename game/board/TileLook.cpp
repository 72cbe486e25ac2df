/*
 * Colours a tile light or dark by whether its column plus row is even.
 */
#include "game/board/TileLook.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

void TileLook::Start() {
    if (!body) return;
    const glm::vec3 p = transform().localPosition();
    // Rounding absorbs float error: 3.999 / 2 gives column 2, not 1.
    const long column = std::lround(p.x / step);
    const long row = std::lround(p.z / step);
    body->material().color = ((column + row) % 2 == 0) ? light : dark;
}
