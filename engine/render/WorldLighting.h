#pragma once

#include <glm/glm.hpp>

namespace tf {

/// The light, sky and void a world is drawn in. The defaults are plain and neutral (white sun,
/// grey sky, no void); a game sets its own look.
struct WorldLighting {
    /// Direction the sunlight travels, world space (normalised on use).
    glm::vec3 sunDirection{0.3f, -1.0f, 0.4f};
    /// Sun colour times intensity, linear RGB.
    glm::vec3 sunColor{0.6f, 0.6f, 0.6f};
    /// Ambient light from above (sky) and from below (ground), linear RGB.
    glm::vec3 skyAmbient{0.45f, 0.45f, 0.45f};
    glm::vec3 groundAmbient{0.3f, 0.3f, 0.3f};
    /// Background gradient above the horizon: at the zenith and at the horizon, linear RGB.
    glm::vec3 skyTop{0.75f, 0.75f, 0.75f};
    glm::vec3 skyHorizon{0.85f, 0.85f, 0.85f};
    /// The void below the horizon and below `voidTop`: its colour near the camera and far away,
    /// linear RGB.
    glm::vec3 voidNear{0.4f, 0.4f, 0.4f};
    glm::vec3 voidFar{0.2f, 0.2f, 0.2f};
    /// Height where the void starts to swallow things, and the depth below it where it is
    /// complete, world units. By default it starts far below anything drawn.
    float voidTop = -10000.0f;
    float voidDepth = 15.0f;
    /// How dark a full shadow is, 0..1 (1 = no sunlight at all).
    float shadowStrength = 0.75f;
};

}  // namespace tf
