#pragma once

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

    /// Switch the header's turning on and off.
    void Active();
    void Disactive();
};
