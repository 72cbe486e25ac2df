/*
 * Caches the object's particle system once at start, then polls it on every update; without one,
 * nothing is destroyed.
 */
#include "game/feedback/ParticlesAutoDestroy.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void ParticlesAutoDestroy::Start() {
    ps = GetComponent<tf::ParticleSystem>();
}

void ParticlesAutoDestroy::Update() {
    if (ps && !ps->IsAlive()) scene().Destroy(&gameObject());
}
