#pragma once

#include <array>

#include "engine/scene/Component.h"

namespace tf {
class BoxCollider;
class MeshRenderer;
class Transform;
}  // namespace tf
class GroundGenerate;

/// Fits an arena frame's walls and header around the board the generator holds, so a 3 x 3 board
/// is framed as snugly as a 6 x 6 one, and gives the frame's HoldBoarder the outlines of the board
/// with its walls and of the header's sign, apart (the camera keeps each in its own part of the
/// screen).
/// Each wall also carries a blocker: an invisible box, taller than the low wall, that stops a
/// character walking into it while its centre is still over the outer tile.
class ArenaFit : public tf::Component {
  public:
    /// The walls at +z, -z, +x and -x of the board's centre, and the header on its post.
    std::array<tf::MeshRenderer*, 4> walls{};
    /// The walls' blockers, on the same objects and in the same order.
    std::array<tf::BoxCollider*, 4> blockers{};
    tf::Transform* header = nullptr;
    /// Distance between neighbouring tile centres, and the board centre's offset on z, world units.
    float step = 2.0f;
    float centreZ = -2.0f;
    float height = -0.55f;
    /// World height of the tiles' top faces.
    float tileTop = 0.15f;
    /// How far the blockers reach above the tiles' top and below it, world units. Higher than the
    /// characters drop in from: the joystick steers them while they fall onto the board.
    float blockAbove = 6.0f;
    float blockBelow = 1.8f;

  protected:
    void LateUpdate() override;

  private:
    void Outline(const GroundGenerate& ground);
    int fitted_ = -1;
};
