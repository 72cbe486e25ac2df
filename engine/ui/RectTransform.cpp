/*
 * Works out where a UI element lies from its anchors, pivot and size, and keeps the Transform's
 * local position in step with them. Neither the resolved size nor the anchored position is stored:
 * rect() derives the size from the parent chain on each call, and the anchored position is the
 * local position minus the anchor reference point. Geometry setters therefore go through
 * ChangeGeometry, which places the rectangles below again too, and getters that read the Transform
 * call EnsurePlaced first.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace tf {

namespace {
// This rectangle and every rectangle below it, parents before children. A child without a
// rectangle ends the walk there: its children are placed against an empty rectangle.
void CollectRects(RectTransform& rt, std::vector<RectTransform*>& out) {
    out.push_back(&rt);
    for (Transform* child : rt.transform().children())
        if (auto* c = child->gameObject().GetComponent<RectTransform>()) CollectRects(*c, out);
}
}  // namespace

template <class Fn>
void RectTransform::ChangeGeometry(Fn&& change) {
    // The anchored positions must be read before `change` runs, since they are derived from the
    // very geometry it alters. Reading them also settles the first placement of each collected
    // rectangle.
    std::vector<RectTransform*> rects;
    CollectRects(*this, rects);
    std::vector<glm::vec2> kept;
    kept.reserve(rects.size());
    for (RectTransform* r : rects)
        kept.push_back(r->anchoredPosition());
    change();
    for (size_t i = 0; i < rects.size(); ++i)
        rects[i]->PlaceAt(kept[i]);
}

void RectTransform::SetAnchorMin(const glm::vec2& anchor) {
    if (anchor != anchorMin_) ChangeGeometry([&] { anchorMin_ = anchor; });
}
void RectTransform::SetAnchorMax(const glm::vec2& anchor) {
    if (anchor != anchorMax_) ChangeGeometry([&] { anchorMax_ = anchor; });
}
// Both anchors change inside one ChangeGeometry call, so the rectangles below are walked and
// placed once; equal values skip the walk.
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    if (min != anchorMin_ || max != anchorMax_)
        ChangeGeometry([&] {
            anchorMin_ = min;
            anchorMax_ = max;
        });
}
void RectTransform::SetPivot(const glm::vec2& pivot) {
    if (pivot != pivot_) ChangeGeometry([&] { pivot_ = pivot; });
}
void RectTransform::SetSizeDelta(const glm::vec2& size) {
    if (size != sizeDelta_) ChangeGeometry([&] { sizeDelta_ = size; });
}

glm::vec2 RectTransform::anchoredPosition() const {
    EnsurePlaced();
    return glm::vec2(transform().localPosition()) - AnchorReference();
}
void RectTransform::SetAnchoredPosition(const glm::vec2& position) {
    // Without the flag, a position that lands on local (0, 0) would look unset to a later
    // EnsurePlaced and be moved to anchored (0, 0).
    placed_ = true;
    PlaceAt(position);
}

Rect RectTransform::rect() const {
    const RectTransform* p = parentRect();
    const glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0.0f);
    // With a parent 400 wide, anchors 0 and 1 and a size delta of -40, the width is 400 * 1 - 40 =
    // 360; a pivot of 0.5 then puts the left edge at -180. Without a parent rectangle the size
    // delta alone counts.
    const glm::vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    const glm::vec2 min = -pivot_ * size;
    return Rect{min.x, min.y, size.x, size.y};
}

glm::vec3 RectTransform::position() const {
    EnsurePlaced();
    return transform().position();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    EnsurePlaced();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
    Canvas* c = canvas();
    // Runs before the camera, screen size and corners are read, so that they all follow it.
    // Without a canvas the camera is null and world x and y pass through as screen pixels.
    if (c) c->ApplyScreen();
    const Camera* cam = c ? c->eventCamera() : nullptr;
    const glm::vec2 screen = c ? c->screenSize() : glm::vec2(0.0f);
    const auto world = GetWorldCorners();
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = RectTransformUtility::WorldToScreenPoint(cam, world[i], screen);
    return out;
}

Rect RectTransform::GetScreenRect() const {
    const auto corners = GetScreenCorners();
    // A turned element gets the box around its corners: a 100 x 100 square at 45 degrees gives
    // about 141 x 141.
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Rect::MinMax(lo, hi);
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* c = GetComponentInParent<Canvas>(true);
    return c ? c->rootCanvas() : nullptr;
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    const Rect pr = p ? p->rect() : Rect{};
    // For a parent 400 wide with its pivot at 0.5, anchors 0.25 and 0.75 and an own pivot of 0
    // give -200 + 400 * 0.25 = -100.
    return pr.min() + pr.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

void RectTransform::EnsurePlaced() const {
    if (placed_) return;
    placed_ = true;
    // A position given to the Transform before the rectangle was first used is kept.
    const glm::vec3& p = transform().localPosition();
    if (p.x == 0.0f && p.y == 0.0f) PlaceAt(glm::vec2(0.0f));
}

// Const because it moves the Transform and none of this object's fields, which lets const getters
// place lazily. The local z is kept.
void RectTransform::PlaceAt(const glm::vec2& anchored) const {
    Transform& t = transform();
    const glm::vec2 p = AnchorReference() + anchored;
    t.SetLocalPosition({p.x, p.y, t.localPosition().z});
}

}  // namespace tf
