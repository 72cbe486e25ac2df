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

/// Draws the UI of a scene on top of the world: every active root Canvas (by sorting order), and
/// in it every active Image, RawImage and Text in tree order, later siblings on top.
///
/// Panels and buttons are signed-distance-field shapes drawn by the shader, crisp at any size.
/// An Image whose sprite is one of these names is drawn as that shape, tinted by the image colour:
///   "ui:button"   rounded rectangle (radius a quarter of the height), darker lower lip, soft shadow;
///   "ui:round"    a round button with the same lip and shadow (close, icon buttons);
///   "ui:tab", "ui:tab-selected"  a button-like tab; the chosen one has a white rim;
///   "ui:card"     white rounded card with a soft drop shadow (popups, panels);
///   "ui:panel"    rounded rectangle, no shadow;
///   "ui:pill"     fully rounded ends (coin counter);
///   "ui:field"    rounded rectangle with a thin darker rim (text fields);
///   "ui:ribbon"   a title ribbon: rounded rectangle with a lip and folded ends;
///   "ui:banner"   a flat strip with slightly rounded corners;
///   "ui:ring"     a circle outline (the joystick ring);
///   "ui:knob"     a filled circle with a soft shadow (the joystick knob);
///   "ui:circle", "ui:disc"  a filled circle (a disc filled radially makes a wheel zone);
///   "ui:dot"      a progress point: a coloured circle in a white rim;
///   "ui:bar"      a progress line with round ends;
///   "ui:arrow"    a pointer: a triangle with its tip on the top edge;
///   "ui:glow"     a soft round glow, brightest in the middle;
///   "ui:backdrop" a plain rectangle;
///   "ui:<screen>-bg" a screen's full background ("ui:shop-bg"): its colour with a soft light on top.
/// Other sprites come from the TextureCache ("emoji:🪙", ...). Filled images clip by fill amount
/// (horizontal, vertical, radial). Text uses the headline face for font "headline", the body face
/// otherwise, with its outline from the stroker, emoji inline, and <color=#RRGGBB> tags; other
/// tags are skipped. A label drawn unchanged on two frames running is composed once into a
/// picture of its own and drawn from it after. Button press feedback: the button's subtree is squashed by
/// CurrentScale() and its target graphic tinted by CurrentTint().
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

    /// True when a sprite name is one of the shapes drawn by the shader.
    static bool IsShape(const std::string& spriteName);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
