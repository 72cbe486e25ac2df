#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/core/Singleton.h"

namespace tf {
class ParticleSystem;
}
class EmojiParticleSystem;

/// Two pools of reusable effects: emoji pop-ups for knocks and blood bursts for deaths.
/// They grow when every member is busy and never shrink; every member is a child of the pool's
/// object. A member is free again once its effect has stopped playing.
class EmojiPopupPool : public Singleton<EmojiPopupPool> {
  public:
    /// Its root carries an EmojiParticleSystem.
    tf::Template emojiPrefab;
    /// Its root carries a ParticleSystem.
    tf::Template bloodEffectPrefab;
    /// The pictures a pop-up may show; with none a pop-up shows no picture (warned once).
    std::vector<tf::TextureRef> listTextureEmoji;

    /// A pop-up that is not playing, already showing a freshly drawn emoji; null only when the
    /// template is missing. The caller places it and calls PlayParticleSystem().
    EmojiParticleSystem* GetPopupEmoji();
    /// A blood burst that is not playing; null only when the template is missing. The caller
    /// places it and plays it.
    tf::ParticleSystem* GetBlood();

    /// Pop-ups made so far, for tests.
    int emojiPoolSize() const { return int(listEmoji.size()); }
    /// Blood bursts made so far, for tests.
    int bloodPoolSize() const { return int(bloods.size()); }

  private:
    tf::TextureRef RandomEmoji();

    // Handles, so a member destroyed by other means (an editor-placed auto-destroy) is skipped,
    // never touched after its end.
    std::vector<tf::Handle<EmojiParticleSystem>> listEmoji;
    std::vector<tf::Handle<tf::ParticleSystem>> bloods;
    bool warnedNoEmoji_ = false;
};
