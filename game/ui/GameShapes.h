#pragma once

namespace tf {

class UiShapes;

/// The game's chunky rounded UI pieces, as shapes an Image's sprite names: buttons with a darker
/// lower lip and a soft shadow, white cards, pills, ribbons, the joystick's ring and knob, progress
/// dots and bars, the spin wheel's discs, the shop's tinted skin cards and the screens' backgrounds.
class GameShapes {
  public:
    /// Adds every shape the screens use to `shapes`:
    ///   "ui:button"   rounded rectangle (radius a quarter of the height), darker lower lip, soft shadow;
    ///   "ui:round"    a round button with the same lip and shadow (close, icon buttons);
    ///   "ui:tab", "ui:tab-selected"  a button-like tab; the chosen one has a white rim;
    ///   "ui:card"     white rounded card with a soft drop shadow (popups, panels);
    ///   "ui:card-mint", "-sky", "-peach", "-lilac", "-locked"  the card in the shop's soft colours;
    ///   "ui:panel"    rounded rectangle, no shadow;
    ///   "ui:pill"     fully rounded ends (coin counter);
    ///   "ui:field"    rounded rectangle with a thin darker rim (text fields);
    ///   "ui:ribbon"   a title ribbon: rounded rectangle with a lip and folded ends;
    ///   "ui:banner"   a flat strip with slightly rounded corners;
    ///   "ui:ring"     a circle outline over a faint disc (the joystick ring);
    ///   "ui:knob"     a filled circle with a soft shadow (the joystick knob);
    ///   "ui:circle", "ui:disc"  a filled circle (a disc filled radially makes a wheel zone);
    ///   "ui:dot"      a progress point: a coloured circle in a white rim;
    ///   "ui:bar"      a progress line with round ends;
    ///   "ui:arrow"    a pointer: a triangle with its tip on the top edge;
    ///   "ui:glow"     a soft round glow, brightest in the middle;
    ///   "ui:backdrop" a plain rectangle;
    ///   "ui:shop-bg", "ui:loading-bg"  a screen's full background: its colour with a soft light on top.
    static void AddTo(tf::UiShapes& shapes);
};

}  // namespace tf
