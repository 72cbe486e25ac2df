#include "game/screens/CaptionSpot.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void CaptionSpot::OnEnable() {
    // Shown again over the menu after a result screen, it must not show one frame in play's corner.
    placed_ = -1;
    Place();
}

void CaptionSpot::LateUpdate() {
    Place();
}

void CaptionSpot::Place() {
    const int layout = gameplay && gameplay->activeInHierarchy() ? 1 : 0;
    if (layout == placed_) return;
    placed_ = layout;
    const Spot& spot = layout == 1 ? playSpot : menuSpot;
    if (auto* rect = gameObject().GetComponent<tf::RectTransform>()) {
        rect->SetAnchors(spot.anchorMin, spot.anchorMax);
        rect->SetSizeDelta(spot.size);
        rect->SetAnchoredPosition(spot.position);
    }
    if (auto* text = gameObject().GetComponent<tf::Text>()) {
        text->fontSize = spot.fontSize;
        text->outlineWidth = spot.fontSize * 0.1f;
    }
}
