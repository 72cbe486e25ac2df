#pragma once

namespace tf {
class RectTransform;
}  // namespace tf

/// A panel's card grows in from nothing over `seconds` of unscaled time, with a small overshoot,
/// so it also grows while the game is paused. A null card does nothing.
void GrowIn(tf::RectTransform* card, float seconds);
