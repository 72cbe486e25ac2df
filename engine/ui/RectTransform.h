#pragma once

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace tf {

class Canvas;

/// The rectangle of a UI element, beside its object's Transform.
///
/// The Transform keeps the hierarchy, the rotation, the scale and the position: its local
/// position is the pivot's place in the parent rectangle's space (relative to the parent's
/// pivot), so a generic position tween on the Transform moves the element. The anchored
/// position is derived from it: the pivot's offset from the anchor reference point, the point
/// between the anchors picked by the pivot. Changing anchors, pivot or size keeps the anchored
/// position of this element and of everything below it, as a parent resize does.
///
/// Units are the canvas's reference pixels; the canvas root turns them into screen pixels, so
/// in a screen-space overlay canvas a world position is a screen position in pixels (origin
/// bottom-left, y up). A new rectangle sits at anchored position (0, 0) (unless its Transform was
/// given a position first), anchors and pivot at the centre, size 100 x 100. Re-parenting keeps
/// the Transform's position, as Transform::SetParent says, not the anchored position.
class RectTransform : public Component {
  public:
    /// Lower-left anchor as a fraction of the parent rectangle, 0..1 per axis.
    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const glm::vec2& anchor);
    /// Upper-right anchor as a fraction of the parent rectangle, 0..1 per axis.
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const glm::vec2& anchor);
    /// Both anchors at once.
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    /// The point the element turns, scales and is placed about, as a fraction of its own rectangle.
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(const glm::vec2& pivot);
    /// The size beyond the span between the anchors, reference pixels (the size itself when the
    /// anchors meet).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const glm::vec2& size);
    /// The pivot's offset from the anchor reference point, reference pixels.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& position);

    /// The element's rectangle in its own space, relative to its pivot, reference pixels.
    Rect rect() const;
    /// World position of the pivot (screen pixels in an overlay canvas).
    glm::vec3 position() const;
    /// World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    /// Screen corners, pixels, in the order of GetWorldCorners, as the element's canvas shows them.
    std::array<glm::vec2, 4> GetScreenCorners() const;
    /// The screen-pixel bounds of the element, with anchors, pivot, parents, scales and the
    /// canvas scale factor applied.
    Rect GetScreenRect() const;

    /// The parent's rectangle, or null when the parent has none (or there is no parent).
    RectTransform* parentRect() const;
    /// The root canvas the element is drawn on, or null.
    Canvas* canvas() const;

  protected:
    void Awake() override { EnsurePlaced(); }

  private:
    friend class Canvas;
    glm::vec2 AnchorReference() const;
    void EnsurePlaced() const;
    /// Puts the pivot at `anchored` from the anchor reference point.
    void PlaceAt(const glm::vec2& anchored) const;
    /// Runs `change` keeping the anchored positions of this element and all below it.
    template <class Fn>
    void ChangeGeometry(Fn&& change);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    mutable bool placed_ = false;
};

}  // namespace tf
