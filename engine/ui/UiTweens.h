#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/tween/Tween.h"

namespace tf {

class Graphic;
class Image;
class RectTransform;
class Text;

// Ready-made tweens of UI elements, run by the scene's TweenManager. Rectangle tweens have the
// element's Transform as target (so DoKill(transform) stops them with its scale and move tweens)
// and its GameObject as owner; graphic tweens have the graphic as target and owner.

/// Size (sizeDelta) to `end`, reference pixels, over `duration` seconds.
Tween& DoSizeDelta(RectTransform& rect, const glm::vec2& end, float duration);
/// Anchored position to `end`, reference pixels, over `duration` seconds.
Tween& DoAnchorPos(RectTransform& rect, const glm::vec2& end, float duration);
/// Fill amount to `end` (0..1) over `duration` seconds.
Tween& DoFillAmount(Image& image, float end, float duration);
/// Colour to `end` (RGBA 0..1) over `duration` seconds.
Tween& DoColor(Graphic& graphic, const glm::vec4& end, float duration);
/// Alpha to `end` (0..1) over `duration` seconds.
Tween& DoFade(Graphic& graphic, float end, float duration);
/// Writes `endText` in over `duration` seconds: at progress p the label shows the first p of its
/// visible characters (rich-text tags count as none and come along), followed by what is left of
/// the old text past them, which shrinks to nothing by the end.
Tween& DoText(Text& text, std::string endText, float duration);

/// Kills the tweens of the element (its Transform's tweens); returns how many.
int DoKill(RectTransform& rect, bool complete = false);
/// Kills the tweens of the graphic; returns how many.
int DoKill(Graphic& graphic, bool complete = false);

}  // namespace tf
