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
    /// Points that hold the current board's tiles and the walls around them, world units.
    std::vector<glm::vec3> boardOutline;
    /// Points that hold the header, its post and the sign on it, in any turn, world units.
    /// Both are set by whoever fits the frame to a board; while a round is played the camera keeps
    /// the board between the HUD's bands and the sign in the column between the HUD's corners.
    std::vector<glm::vec3> signOutline;

    /// Switch the header's turning on and off.
    void Active();
    void Disactive();
};
