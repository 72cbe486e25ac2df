#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace tf {
class MeshRenderer;
class ParticleSystem;
}  // namespace tf

/// An emoji pop-up: a particle effect showing one emoji that rises as it plays. Its own object
/// carries the MeshRenderer whose first material shows the picture.
class EmojiParticleSystem : public tf::Component {
  public:
    /// The effect that is played and raised; set by the template.
    tf::ParticleSystem* mainParticle = nullptr;

    /// Shows `s` on this pop-up only (each pop-up has its own material); null shows no picture.
    void SetTexture(const tf::TextureRef& s);
    /// Plays `mainParticle` and raises its object by 2 world units over 1 second.
    void PlayParticleSystem();
    /// The picture last given to SetTexture.
    const tf::TextureRef& shownTexture() const { return shown_; }

  private:
    tf::MeshRenderer* render = nullptr;
    tf::TextureRef shown_;
};
