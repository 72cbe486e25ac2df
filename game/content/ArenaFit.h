#pragma once

#include <array>

#include "engine/scene/Component.h"

namespace tf {
class MeshRenderer;
class Transform;
}  // namespace tf
class GroundGenerate;

/// Fits an arena frame's walls and header around the board the generator holds, so a 3 x 3 board
/// is framed as snugly as a 6 x 6 one, and gives the frame's HoldBoarder the outline of it all.
class ArenaFit : public tf::Component {
  public:
    /// The walls at +z, -z, +x and -x of the board's centre, and the header on its post.
    std::array<tf::MeshRenderer*, 4> walls{};
    tf::Transform* header = nullptr;
    /// Distance between neighbouring tile centres, and the board centre's offset on z, world units.
    float step = 2.0f;
    float centreZ = -2.0f;
    float height = -0.55f;

  protected:
    void LateUpdate() override;

  private:
    void Outline(const GroundGenerate& ground);
    int fitted_ = -1;
};
