#pragma once

#include "engine/scene/Component.h"

namespace tf {
class Transform;
}

/// Pins its object to another one every frame.
class FollowTarget : public tf::Component {
  public:
    tf::Transform* target = nullptr;

  protected:
    void Update() override;
};
