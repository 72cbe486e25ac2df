#pragma once

#include "engine/scene/Component.h"

namespace tf {
class ParticleSystem;
}

/// Removes a one-shot effect's object once its particles have died out.
class ParticlesAutoDestroy : public tf::Component {
  protected:
    void Start() override;
    void Update() override;

  private:
    tf::ParticleSystem* ps = nullptr;
};
