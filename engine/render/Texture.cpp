/*
 * Builds a shared, read-only sprite from a name and a size.
 */
#include "engine/render/Texture.h"

#include <memory>

namespace tf {

TextureRef MakeTexture(std::string name, glm::vec2 size) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), size, glm::vec4(0.0f)});
}

}  // namespace tf
