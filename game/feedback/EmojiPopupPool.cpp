/*
 * Lends out effects by scanning each pool for a member that is not playing and copying the
 * template when none is found. Nothing marks a member as lent: it counts as busy only once it
 * plays, so a caller must start it before asking again, or the same one may be returned twice.
 */
#include "game/feedback/EmojiPopupPool.h"

#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Random.h"
#include "game/feedback/EmojiParticleSystem.h"

tf::TextureRef EmojiPopupPool::RandomEmoji() {
    if (listTextureEmoji.empty()) {
        if (!warnedNoEmoji_) {
            tf::Log::Warning("EmojiPopupPool has no emoji pictures; pop-ups show none");
            warnedNoEmoji_ = true;
        }
        return nullptr;
    }
    return listTextureEmoji[size_t(tf::Random::Range(0, int(listTextureEmoji.size())))];
}

EmojiParticleSystem* EmojiPopupPool::GetPopupEmoji() {
    for (const auto& pooled : listEmoji) {
        EmojiParticleSystem* popup = pooled.get();
        // A pop-up without a particle effect can't report that it has finished, so it is never
        // reused.
        if (popup && popup->mainParticle && !popup->mainParticle->isPlaying()) {
            popup->SetTexture(RandomEmoji());
            return popup;
        }
    }
    if (!emojiPrefab) {
        tf::Log::Error("EmojiPopupPool has no emoji pop-up template");
        return nullptr;
    }
    tf::GameObject& copy = emojiPrefab.Instantiate(scene(), &transform());
    auto* popup = copy.GetComponent<EmojiParticleSystem>();
    if (!popup) {
        tf::Log::Error("The emoji pop-up template has no EmojiParticleSystem on its root");
        // The faulty copy is destroyed before it joins the pool, so later scans never meet it.
        scene().Destroy(&copy);
        return nullptr;
    }
    // Reused and new pop-ups both draw a picture here, so a repeat is possible.
    popup->SetTexture(RandomEmoji());
    listEmoji.emplace_back(popup);
    return popup;
}

tf::ParticleSystem* EmojiPopupPool::GetBlood() {
    for (const auto& pooled : bloods) {
        tf::ParticleSystem* blood = pooled.get();
        if (blood && !blood->isPlaying()) return blood;
    }
    if (!bloodEffectPrefab) {
        tf::Log::Error("EmojiPopupPool has no blood effect template");
        return nullptr;
    }
    tf::GameObject& copy = bloodEffectPrefab.Instantiate(scene(), &transform());
    auto* blood = copy.GetComponent<tf::ParticleSystem>();
    if (!blood) {
        tf::Log::Error("The blood effect template has no ParticleSystem on its root");
        scene().Destroy(&copy);
        return nullptr;
    }
    bloods.emplace_back(blood);
    return blood;
}
