#include "game/content/ArenaFit.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/board/GroundGenerate.h"

void ArenaFit::LateUpdate() {
    GroundGenerate* ground = GroundGenerate::Instance();
    if (!ground || ground->W < 1 || ground->W == fitted_) return;
    fitted_ = ground->W;
    // Walls stand just outside the outer tiles; the board is square.
    const float half = 0.5f * float(ground->W) * step + 0.6f;
    const glm::vec3 centre(0.0f, height, centreZ);
    const glm::vec3 offsets[4] = {{0, 0, half}, {0, 0, -half}, {half, 0, 0}, {-half, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        if (!walls[i]) continue;
        walls[i]->transform().SetLocalPosition(centre + offsets[i]);
        const bool alongX = i < 2;
        walls[i]->meshScale =
            alongX ? glm::vec3(2.0f * half + 0.8f, 0.8f, 0.8f) : glm::vec3(0.8f, 0.8f, 2.0f * half);
    }
    if (header) header->SetLocalPosition(centre + glm::vec3(0.0f, 0.3f, half + 1.6f));
}
