#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Viewport.h"

namespace tf {

class FontLibrary;
class Scene;
class TextureCache;
class UiShapes;

/// Draws the UI of a scene on top of the world: every active root Canvas (by sorting order, ties
/// in the order they were enabled, the order the pointer finds them in: UiInput), and
/// in it every active Image, RawImage and Text in tree order, later siblings on top.
///
/// Panels and buttons are signed-distance-field shapes drawn by the shader, crisp at any size.
/// An Image whose sprite names one of shapes() is drawn as that shape's layers, made for its
/// rectangle and tinted by the image colour; the engine names no shape, the game adds its own.
/// Other sprites come from the TextureCache ("emoji:🪙", ...). Filled images clip by fill amount
/// (horizontal, vertical, radial). Text uses the headline face for font "headline", the body face
/// otherwise, with its outline from the stroker, emoji inline, laid out by TextLayout. A label
/// drawn unchanged on two frames running is composed once into a picture of its own and drawn
/// from it after. Button press feedback: the button's subtree is squashed by CurrentScale() and
/// its target graphic tinted by CurrentTint().
class UiRenderer {
  public:
    UiRenderer(TextureCache& textures, FontLibrary& fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws the scene's canvases into the bound framebuffer of this size, pixels; blends over
    /// what is there. Needs a current GL context.
    void Draw(Scene& scene, glm::ivec2 framebufferSize);
    /// Draws as above into `area` of the bound framebuffer (pixels from its bottom-left corner):
    /// the canvases' screens are the area.
    void Draw(Scene& scene, const Viewport& area);

    /// Text labels kept as pictures of their own (see LabelCache).
    std::size_t cachedLabels() const;

    /// What the last Draw asked of GL for the screen (making label pictures aside).
    struct Stats {
        /// Draw calls.
        int drawCalls = 0;
        /// The area of every triangle drawn, framebuffer pixels: a pixel counts once for each
        /// triangle over it, as the rasteriser shades it.
        double shadedPixels = 0.0;
    };
    const Stats& stats() const;

    /// The named shapes an Image's sprite can be ("ui:button"), drawn by the shader.
    UiShapes& shapes();
    const UiShapes& shapes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
