#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace tf {
class MeshRenderer;
}
class RotateFollow;

/// One prepared arena frame: a turning header and the surface that shows the round's target.
class HoldBoarder : public tf::Component {
  public:
    RotateFollow* header = nullptr;
    /// Shows the round's target emoji; hidden except while a target is revealed.
    tf::MeshRenderer* targetEmoji = nullptr;
    /// Points that hold all the arena shows around the current board: the tiles, the walls and
    /// the header's sign in any turn, world units. Set by whoever fits the frame to a board; the
    /// camera keeps them in view while a round is played.
    std::vector<glm::vec3> outline;

    /// Switch the header's turning on and off.
    void Active();
    void Disactive();
};
