#pragma once

/// The phone's Back key (Escape on desktop), on the active scene. While an ad card is up it
/// belongs to the card: it closes the card where the card offers its close button, as the
/// button would, and otherwise does nothing, so nothing under a playing ad closes. Else it closes
/// the message popup when that is up, else leaves the shop; elsewhere it does nothing.
void PressBack();
