#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace tf {

/// The shapes the renderer builds by code.
enum class MeshKind { Cube, RoundedCube, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

/// Surface look of a mesh: a colour tint and an optional picture.
struct Material {
    /// Linear RGBA, 0..1.
    glm::vec4 color{1.0f};
    /// The main picture, or null for a plain colour.
    TextureRef mainTexture;
};

/// Draws a mesh at its object's transform. Plain data: headless runs keep it, the renderer reads it.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshKind mesh, glm::vec4 color, glm::vec3 meshScale = glm::vec3(1.0f))
        : mesh(mesh), meshScale(meshScale), materials{Material{color, nullptr}} {}

    MeshKind mesh = MeshKind::Cube;
    /// Size of the unit mesh in the object's local space, world units.
    glm::vec3 meshScale{1.0f};
    /// Offset of the mesh from the object's origin, local units.
    glm::vec3 meshOffset{0.0f};
    /// The first material is the main one; extra ones layer details on characters.
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    bool receiveShadows = true;

    /// The main material (the first one); created if the list is empty.
    Material& material() {
        if (materials.empty()) materials.emplace_back();
        return materials.front();
    }
};

}  // namespace tf
