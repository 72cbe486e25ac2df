#pragma once

/// The play HUD's share of a portrait screen, in fractions of the screen's width and height
/// (the root canvas covers the screen, so these are also its children's anchors).
///
/// The HUD's pieces stay inside these bands at every portrait size, their pops included; the
/// gameplay camera frames the target sign and the board outside them, so that neither covers
/// the other and what a round asks can always be seen:
///
///     +---------+-----------+---------+  1
///     | caption |           | count-  |
///     | rivals  |  target   |  down   |  top band: its two corners are the HUD's, the
///     |  left   |   sign    | number  |  column between them is the sign's
///     +---------+-----------+---------+  1 - top
///     |                               |
///     |           the board           |  the camera's
///     |                               |
///     +-------------------------------+  bottom
///     | tutorial sentence, drag hint  |  bottom band
///     | banner                        |
///     +-------------------------------+  0
///
/// The camera's half of the bargain: while a round's target is shown, the sign stands inside the
/// middle column (it may reach up into the top band there) and the whole board between the bands.
struct HudBands {
    /// Height of the top band, from the screen's top edge, 0..1 of the screen height.
    static constexpr float top = 0.28f;
    /// Width of the top band's middle column, centred, 0..1 of the screen width.
    static constexpr float signColumn = 0.40f;
    /// Height of the bottom band, from the screen's bottom edge, 0..1 of the screen height.
    static constexpr float bottom = 0.20f;
    /// Largest pop of a HUD piece (the countdown number's), times its resting size: pieces are
    /// laid out so that this much still fits in their band.
    static constexpr float pop = 1.3f;
};
