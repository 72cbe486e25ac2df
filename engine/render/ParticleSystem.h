#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace tf {

/// A small particle effect simulated on the engine clock (blood bursts, dust, emoji pop-ups,
/// confetti). Plain data plus simulation; the renderer draws `particles()`.
class ParticleSystem : public Component {
  public:
    struct Particle {
        glm::vec3 position;  ///< world units, world space
        glm::vec3 velocity;  ///< world units per second
        float age;           ///< seconds
        float lifetime;      ///< seconds
        float size;          ///< world units
        glm::vec4 color;
    };

    /// Seconds the system emits for after Play (one cycle).
    float duration = 1.0f;
    /// Start a new cycle when one ends.
    bool loop = false;
    /// Particles emitted at once when a cycle starts.
    int burstCount = 10;
    /// Particles emitted per second during a cycle.
    float rateOverTime = 0.0f;
    /// Particle lifetime range, seconds.
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    /// Start speed range, world units per second, in a cone around `direction`.
    float speedMin = 1.0f, speedMax = 3.0f;
    /// Main emission direction (local space) and the cone's half angle, degrees (180 = sphere).
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadDegrees = 45.0f;
    /// Start size range, world units.
    float sizeMin = 0.1f, sizeMax = 0.2f;
    /// Gravity multiplier (1 = -9.81 world units/s² downwards).
    float gravity = 1.0f;
    /// Start colours are picked between these two.
    glm::vec4 colorA{1.0f}, colorB{1.0f};
    /// Picture on each particle (an emoji for pop-ups), or null for plain quads/cubes.
    TextureRef texture;
    /// Shape the renderer uses for each particle.
    enum class Shape { Quad, Cube } shape = Shape::Quad;
    /// Particles fade out over their last third of life.
    bool fadeOut = true;
    /// Begin playing when the object wakes.
    bool playOnAwake = false;
    /// Seed of the effect's own generator, so effects never disturb the game's random draws.
    std::uint32_t seed = 1;

    /// Starts a new cycle (restarts if already playing).
    void Play();
    /// Stops emitting; living particles fade out on their own.
    void Stop();
    /// Stops emitting and removes every particle at once.
    void Clear();
    /// True from Play until emission has ended and the last particle has died.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    /// True while particles live or more will be emitted.
    bool IsAlive() const { return isPlaying(); }
    const std::vector<Particle>& particles() const { return particles_; }

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Emit(int count);
    float Next01();
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::uint32_t state_ = 1;
};

}  // namespace tf
