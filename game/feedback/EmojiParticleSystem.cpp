#include "game/feedback/EmojiParticleSystem.h"

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Shortcuts.h"

void EmojiParticleSystem::SetTexture(const tf::TextureRef& s) {
    if (!render) render = GetComponent<tf::MeshRenderer>();
    shown_ = s;
    if (render) {
        render->material().mainTexture = s;
    } else {
        tf::Log::Warning("The emoji pop-up '" + gameObject().name() + "' has no renderer for its picture");
    }
    // The particles carry the same picture, so the renderer can draw them without the material.
    if (mainParticle) mainParticle->texture = s;
}

void EmojiParticleSystem::PlayParticleSystem() {
    if (!mainParticle) {
        tf::Log::Warning("The emoji pop-up '" + gameObject().name() + "' has no particle effect to play");
        return;
    }
    mainParticle->Play();
    tf::Transform& node = mainParticle->transform();
    // A reused pop-up may still be rising from its last knock; that rise must not fight this one.
    tf::DoKill(node);
    tf::DoMoveY(node, node.position().y + 2.0f, 1.0f);
}
