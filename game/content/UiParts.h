#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/render/Texture.h"

namespace tf {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace tf

// Small pieces the scene builders share to lay out screens in reference pixels of the canvas.

/// A colour from 0xRRGGBB, components 0..1.
glm::vec4 Rgb(int hex, float alpha = 1.0f);
/// The picture of an emoji at its font's pixel size (or another).
tf::TextureRef Emoji(const std::string& e, glm::vec2 size = {136.0f, 128.0f});
/// Gives `o` a rectangle with these anchors, pivot, anchored position and size.
tf::RectTransform& Rect(tf::GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 size);
/// Gives `o` an image of `sprite` tinted `color`; `raycast` makes it take pointer events.
tf::Image& Picture(tf::GameObject& o, const tf::SpriteRef& sprite, const glm::vec4& color,
                   bool raycast = false);
/// Gives `o` a text that lets pointer events through: headline font with a 6 px outline unless
/// told otherwise.
tf::Text& Label(tf::GameObject& o, const std::string& text, float size, const std::string& font = "headline",
                float outline = 6.0f);
