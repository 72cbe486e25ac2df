/*
 * Shows and hides one panel object; opening grows the card in, and opening an open panel does
 * nothing.
 */
#include "game/screens/SettingsPanel.h"

#include "engine/scene/GameObject.h"
#include "game/screens/PanelGrow.h"

void SettingsPanel::Open() {
    if (!panel || isOpen()) return;
    panel->SetActive(true);
    GrowIn(card, kGrowSeconds);
}

void SettingsPanel::Close() {
    if (panel) panel->SetActive(false);
}

bool SettingsPanel::isOpen() const {
    return panel && panel->activeInHierarchy();
}
