/*
 * Fits a root canvas to the screen. The setters here store their value and then run ApplyScreen,
 * which recomputes the rectangle and transform from all stored fields, so they may be called in
 * any order. On a nested canvas the values are stored but ApplyScreen returns early, leaving its
 * rectangle alone. Enabling and disabling add the canvas to and remove it from the scene's
 * UiInput.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

namespace tf {

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    ApplyScreen();
}
void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    ApplyScreen();
}
void Canvas::SetPlaneDistance(float distance) {
    planeDistance_ = distance;
    ApplyScreen();
}
Camera* Canvas::eventCamera() const {
    return renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
}
void Canvas::SetScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    ApplyScreen();
}
void Canvas::SetReferenceResolution(const glm::vec2& resolution) {
    referenceResolution_ = resolution;
    ApplyScreen();
}
void Canvas::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = glm::clamp(match, 0.0f, 1.0f);
    ApplyScreen();
}
void Canvas::SetScreenSize(const glm::vec2& pixels) {
    screenSize_ = pixels;
    ApplyScreen();
}

float Canvas::scaleFactor() const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScaleFactor_;
    // A zero or negative size has no usable logarithm, so the scale falls back to 1.
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f || screenSize_.x <= 0.0f ||
        screenSize_.y <= 0.0f)
        return 1.0f;
    // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1 with
    // match 0.5, which a linear blend of the ratios would not.
    const float logW = std::log2(screenSize_.x / referenceResolution_.x);
    const float logH = std::log2(screenSize_.y / referenceResolution_.y);
    // With a 1080 x 1920 reference, a 1080 x 3840 screen gives logarithms 0 and 1; match 0.5
    // yields 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight_);
}

void Canvas::SetScaleFactor(float factor) {
    constantScaleFactor_ = factor;
    scaleMode_ = ScaleMode::ConstantPixelSize;
    ApplyScreen();
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, because starting here would find this canvas itself.
    const Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (Canvas* c = p->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

RectTransform& Canvas::rectTransform() {
    if (RectTransform* rt = GetComponent<RectTransform>()) return *rt;
    return gameObject().AddComponent<RectTransform>();
}

void Canvas::ApplyScreen() {
    if (!isRootCanvas()) return;
    RectTransform& rt = rectTransform();
    const float scale = scaleFactor();
    rt.placed_ = true;
    rt.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt.SetPivot(glm::vec2(0.5f));
    // The transform's scale multiplies this size back up: a 2160-pixel width at scale 2 is stored
    // as 1080. A scale of zero or less would break the division, so the size becomes zero.
    rt.SetSizeDelta(scale > 0.0f ? screenSize_ / scale : glm::vec2(0.0f));
    Transform& t = transform();
    const Camera* cam = eventCamera();
    if (!cam) {
        // The pivot is central, so half the screen size puts the lower-left corner at the world
        // origin.
        t.SetPosition({screenSize_.x * 0.5f, screenSize_.y * 0.5f, 0.0f});
        t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.SetLocalScale(glm::vec3(scale));
        return;
    }
    // One screen pixel on the plane is this many world units tall.
    const Transform& ct = cam->transform();
    const float halfFov = glm::radians(cam->fieldOfView) * 0.5f;
    // The view's height at the plane, shared out over the screen's pixels: a 90 degree field of
    // view at distance 100 is 200 units tall, or 0.2 per pixel on a 1000-pixel screen.
    const float worldPerPixel =
        screenSize_.y > 0.0f ? 2.0f * planeDistance_ * std::tan(halfFov) / screenSize_.y : 0.0f;
    t.SetPosition(ct.position() + ct.forward() * planeDistance_);
    t.SetRotation(ct.rotation());
    t.SetLocalScale(glm::vec3(scale * worldPerPixel));
}

void Canvas::Awake() {
    ApplyScreen();
}

void Canvas::OnEnable() {
    scene().System<UiInput>().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (UiInput* ui = scene().FindSystem<UiInput>()) ui->RemoveCanvas(this);
}

}  // namespace tf
