#include "game/board/ArenaFit.h"

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HoldBoarder.h"

namespace {

// The eight corners of what a renderer draws: every unit mesh fits the cube -0.5..0.5, and a
// picture's quad is flat in its own z (the sign's would otherwise stand out 1.5 units before it).
void AddCorners(const tf::MeshRenderer& r, std::vector<glm::vec3>& out) {
    const float depth = r.mesh == tf::MeshKind::Quad ? 0.0f : 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? depth : -depth);
        out.push_back(r.transform().TransformPoint(r.meshOffset + sign * r.meshScale));
    }
}

}  // namespace

namespace {
/// Thickness of a drawn wall, world units.
constexpr float kWallThickness = 0.8f;
/// Gap between the outer tiles' grid cells and a drawn wall's inner face, world units.
constexpr float kWallGap = 0.2f;
}  // namespace

void ArenaFit::LateUpdate() {
    GroundGenerate* ground = GroundGenerate::Instance();
    if (!ground || ground->W < 1 || ground->W == fitted_) return;
    fitted_ = ground->W;
    // Walls stand just outside the outer tiles; the board is square.
    const float edge = 0.5f * float(ground->W) * step;  // where the grid of cells ends
    const float half = edge + kWallGap + 0.5f * kWallThickness;
    const glm::vec3 centre(0.0f, height, centreZ);
    const glm::vec3 offsets[4] = {{0, 0, half}, {0, 0, -half}, {half, 0, 0}, {-half, 0, 0}};
    // A blocker's inner face lies where the board's grid of cells ends, half a seam outside the
    // outer tiles: every figure is wider than half a seam, so its centre stops over the outer
    // tile. Its outer face is the drawn wall's. Measures are local to the wall's object.
    const float outer = half + 0.5f * kWallThickness;
    const float thick = outer - edge;
    const float across = 0.5f * (edge + outer) - half;
    const float bottom = tileTop - blockBelow - height, top = tileTop + blockAbove - height;
    const float mid = 0.5f * (bottom + top);
    for (int i = 0; i < 4; ++i) {
        const bool alongX = i < 2;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        if (walls[i]) {
            walls[i]->transform().SetLocalPosition(centre + offsets[i]);
            walls[i]->meshScale =
                alongX ? glm::vec3(2.0f * half + kWallThickness, kWallThickness, kWallThickness)
                       : glm::vec3(kWallThickness, kWallThickness, 2.0f * half);
        }
        if (blockers[i]) {
            blockers[i]->SetCenter(alongX ? glm::vec3(0.0f, mid, side * across)
                                          : glm::vec3(side * across, mid, 0.0f));
            blockers[i]->SetSize(alongX ? glm::vec3(2.0f * outer, top - bottom, thick)
                                        : glm::vec3(thick, top - bottom, 2.0f * outer));
        }
    }
    if (header) header->SetLocalPosition(centre + glm::vec3(0.0f, 0.3f, half + 1.6f));
    Outline(*ground);
}

void ArenaFit::Outline(const GroundGenerate& ground) {
    HoldBoarder* holder = GetComponent<HoldBoarder>();
    if (!holder) return;
    std::vector<glm::vec3>& board = holder->boardOutline;
    board.clear();
    // The board was just built: its tiles stand at rest.
    for (const tf::Handle<CubeObject>& tile : ground.cubeObjects)
        if (const tf::MeshRenderer* body = tile ? tile->GetComponent<tf::MeshRenderer>() : nullptr)
            AddCorners(*body, board);
    for (const tf::MeshRenderer* wall : walls)
        if (wall) AddCorners(*wall, board);
    std::vector<glm::vec3>& sign = holder->signOutline;
    sign.clear();
    if (!header) return;
    // The header turns about its upright axis towards the player: each part of it (the post, the
    // sign, the picture on it) stays within the upright square box around that axis that reaches
    // the part's farthest corner.
    const glm::vec3 axis = header->position();
    std::vector<glm::vec3> corners;
    for (const tf::MeshRenderer* part :
         header->gameObject().GetComponentsInChildren<tf::MeshRenderer>(true)) {
        corners.clear();
        AddCorners(*part, corners);
        float reach = 0.0f, low = corners.front().y - axis.y, high = low;
        for (const glm::vec3& p : corners) {
            reach = std::max(reach, glm::length(glm::vec2(p.x - axis.x, p.z - axis.z)));
            low = std::min(low, p.y - axis.y);
            high = std::max(high, p.y - axis.y);
        }
        for (int i = 0; i < 8; ++i)
            sign.push_back(axis +
                           glm::vec3(i & 1 ? reach : -reach, i & 2 ? high : low, i & 4 ? reach : -reach));
    }
}
