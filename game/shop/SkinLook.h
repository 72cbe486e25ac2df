#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

/// How a skin's stick figure looks: its build, palette and accessory. Read from the skin catalogue
/// and turned into a figure by the character builder.
struct SkinLook {
    /// Every accessory the builder knows.
    static constexpr std::array<std::string_view, 13> kAccessories{
        "none", "cap",  "crown",   "horns",  "cape",     "visor", "helmet",
        "bow",  "halo", "antenna", "tophat", "backpack", "mask"};
    /// Allowed ranges of the build factors; the catalogue loader clamps to them.
    static constexpr float kMinHeight = 0.85f, kMaxHeight = 1.2f;
    static constexpr float kMinGirth = 0.7f, kMaxGirth = 1.5f;
    static constexpr float kMinHeadSize = 0.8f, kMaxHeadSize = 1.4f;

    /// Colours, linear RGBA 0..1: torso, head, arms and legs, and the accessory/trim.
    glm::vec4 body{1.0f}, head{1.0f}, limbs{1.0f}, accent{1.0f};
    /// Overall height factor of the figure (0.85..1.2; 1 = 1.7 world units tall).
    float height = 1.0f;
    /// Thickness factor of torso and limbs (0.7..1.5).
    float girth = 1.0f;
    /// Head size factor (0.8..1.4).
    float headSize = 1.0f;
    /// One of kAccessories; the builder draws an unknown one as "none".
    std::string accessory = "none";

    static bool IsKnownAccessory(std::string_view name) {
        for (std::string_view a : kAccessories)
            if (a == name) return true;
        return false;
    }
    bool operator==(const SkinLook&) const = default;
};
