#pragma once

#include "engine/scene/Component.h"

class EnemyBase;

/// On a rival's ragdoll bones: forwards trigger contacts to the rival's death handler.
class RagdollCheckDie : public tf::Component {
  public:
    EnemyBase* enemy = nullptr;

    void OnTriggerEnter(tf::Collider& other) override;
};
