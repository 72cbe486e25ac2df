#pragma once

#include "engine/scene/Component.h"

namespace tf {
class RigidBody;
}

/// On a ragdoll's main body: every activation recentres it and gives it one step's upward push.
class RagdollActive : public tf::Component {
  public:
    tf::RigidBody* mainRigid = nullptr;

  protected:
    void OnEnable() override;
};
