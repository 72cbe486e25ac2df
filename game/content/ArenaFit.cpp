#include "game/content/ArenaFit.h"

#include <algorithm>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HoldBoarder.h"

namespace {

// The eight corners of what a renderer draws: every unit mesh fits the cube -0.5..0.5.
void AddCorners(const tf::MeshRenderer& r, std::vector<glm::vec3>& out) {
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        out.push_back(r.transform().TransformPoint(r.meshOffset + sign * r.meshScale));
    }
}

}  // namespace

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
    Outline(*ground);
}

void ArenaFit::Outline(const GroundGenerate& ground) {
    HoldBoarder* holder = GetComponent<HoldBoarder>();
    if (!holder) return;
    std::vector<glm::vec3>& out = holder->outline;
    out.clear();
    // The board was just built: its tiles stand at rest.
    for (const CubeObject* tile : ground.cubeObjects)
        if (const tf::MeshRenderer* body = tile ? tile->GetComponent<tf::MeshRenderer>() : nullptr)
            AddCorners(*body, out);
    for (const tf::MeshRenderer* wall : walls)
        if (wall) AddCorners(*wall, out);
    if (!header) return;
    // The header turns about its upright axis towards the player: what it holds stays within the
    // upright square box around that axis that reaches its farthest corner.
    std::vector<glm::vec3> parts;
    for (const tf::MeshRenderer* part : header->gameObject().GetComponentsInChildren<tf::MeshRenderer>(true))
        AddCorners(*part, parts);
    if (parts.empty()) return;
    const glm::vec3 axis = header->position();
    float reach = 0.0f, low = parts.front().y - axis.y, high = low;
    for (const glm::vec3& p : parts) {
        reach = std::max(reach, glm::length(glm::vec2(p.x - axis.x, p.z - axis.z)));
        low = std::min(low, p.y - axis.y);
        high = std::max(high, p.y - axis.y);
    }
    for (int i = 0; i < 8; ++i)
        out.push_back(axis + glm::vec3(i & 1 ? reach : -reach, i & 2 ? high : low, i & 4 ? reach : -reach));
}
