#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace tf {

/// A sprite drawn in its rectangle, whole, nine-sliced or partly filled.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    /// The picture; null draws a plain rectangle of `color`.
    SpriteRef sprite;
    Type type = Type::Simple;
    /// How a Filled image grows with `fillAmount`.
    FillMethod fillMethod = FillMethod::Radial360;
    /// Where the fill starts: for Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial
    /// fills 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills run clockwise.
    bool fillClockwise = true;
    /// Part of a Filled image drawn, 0..1 (values outside are drawn clamped).
    float fillAmount = 1.0f;
    /// Keeps the sprite's width-to-height ratio inside the rectangle.
    bool preserveAspect = false;

    /// Sizes the rectangle to the sprite's pixel size; nothing happens without a sprite.
    void SetNativeSize();
};

}  // namespace tf
