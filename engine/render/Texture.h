#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/ui/Sprite.h"

namespace tf {

/// A picture on a 3D surface. It is the same shared picture as a UI sprite: headless it is only a
/// name and a size, and the renderer resolves the name ("emoji:🎯", "shape:ring", ...) to pixels.
using Texture = Sprite;
using TextureRef = SpriteRef;

/// A shared picture with this name and pixel size.
TextureRef MakeTexture(std::string name, glm::vec2 size = {128.0f, 128.0f});

}  // namespace tf
