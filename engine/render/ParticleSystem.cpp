/*
 * Simulates short-lived particles: Play opens a cycle with a burst, and Update adds the steady
 * flow, then ages, moves and removes particles. Both spawn through Emit, whose random draws all
 * advance the one state behind Next01, so the order of draws shapes the effect. Stop lets living
 * particles finish, while Clear drops them.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tf {

void ParticleSystem::Awake() {
    // Xorshift would stay at 0 forever, so a zero seed becomes 1.
    state_ = seed ? seed : 1u;
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::OnDisable() {
    Clear();
}

float ParticleSystem::Next01() {
    // xorshift32: tiny, fast, and independent of the game's generator.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The result can reach exactly 1, because the largest states round up when converted to float.
    return float(state_) / 4294967295.0f;
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    const glm::vec3 axis =
        glm::normalize(t.TransformDirection(glm::length(direction) > 0 ? direction : glm::vec3(0, 1, 0)));
    // The helper must not be parallel to the axis, or the cross product would vanish and
    // normalizing it give NaN.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 v = glm::cross(axis, u);
    // A spread of 0 gives 1 (straight along the axis), 180 gives -1 (the whole sphere).
    const float cosMax = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // Uniform direction inside the cone.
        const float cosTheta = 1.0f - Next01() * (1.0f - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Next01() * glm::two_pi<float>();
        const glm::vec3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
        Particle p;
        p.position = origin;
        p.velocity = dir * (speedMin + (speedMax - speedMin) * Next01());
        p.age = 0.0f;
        // The floor keeps the lifetime positive, as the fade-out divides by it.
        p.lifetime = std::max(0.01f, lifetimeMin + (lifetimeMax - lifetimeMin) * Next01());
        p.size = sizeMin + (sizeMax - sizeMin) * Next01();
        p.color = glm::mix(colorA, colorB, Next01());
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = scene().clock().deltaTime();
    if (emitting_) {
        cycleTime_ += dt;
        emitCarry_ += rateOverTime * dt;
        const int n = static_cast<int>(emitCarry_);
        // The fraction carries over: 2.5 due emits 2 now and leaves 0.5 for the next frame.
        emitCarry_ -= float(n);
        if (n > 0) Emit(n);
        if (cycleTime_ >= duration) {
            if (loop) {
                cycleTime_ = 0.0f;
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // Particles emitted above also take their first step this frame.
    const glm::vec3 g(0.0f, -9.81f * gravity, 0.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

}  // namespace tf
