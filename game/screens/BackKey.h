#pragma once

/// The phone's Back key (Escape on desktop), on the active scene: it closes whatever is on top,
/// one thing a press, first of:
/// - an ad card: closed where the card offers its close button, as the button would, otherwise
///   nothing, so nothing under a playing ad closes;
/// - a message popup: closed;
/// - the new-skin panel: its "no, thanks";
/// - the settings panel: closed;
/// - the pause panel: Resume;
/// - the shop: left;
/// - the win screen: NEXT, while that button can be pressed; the lose screen: RETRY;
/// - a level being played: paused;
/// - the menu: the settings open.
/// Elsewhere (the loading screen, the moments between a level's end and its screen) it does nothing.
void PressBack();
