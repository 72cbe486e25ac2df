#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tf {

class RectTransform;

/// The root of a UI tree: turns reference pixels into screen pixels.
///
/// A root canvas (one with no canvas above it; keep it at the scene root) drives its own
/// RectTransform: it covers the screen, its size is the screen size over the scale factor, and
/// its Transform is placed so that world positions inside an overlay canvas are screen pixels
/// (origin bottom-left, y up). A camera canvas is laid out the same way on a plane
/// `planeDistance` in front of its camera, filling the camera's view; without a camera it
/// behaves as an overlay. A canvas below another canvas is an ordinary rectangle of it.
class Canvas : public Component {
  public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    /// Overlay (drawn over everything, no camera) or on a plane in front of a camera.
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    /// The camera of a ScreenSpaceCamera canvas; may be null.
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera);
    /// Distance of a camera canvas's plane from its camera, world units.
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);
    /// The camera that maps screen points for this canvas: the world camera of a camera canvas,
    /// null for an overlay.
    Camera* eventCamera() const;

    /// Canvases with a higher order are drawn over (and hit before) lower ones; ties go by the
    /// order the canvases were enabled, later on top.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// How the scale factor is found.
    ScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode);
    /// The resolution the layout is made for, reference pixels (1080 x 1920 portrait).
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const glm::vec2& resolution);
    /// With ScaleWithScreenSize: 0 follows the width ratio, 1 the height ratio, between them a
    /// logarithmic blend. 0..1.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    /// The screen (or window) size, pixels; set by the platform layer or a test.
    glm::vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(const glm::vec2& pixels);
    /// Screen pixels per reference pixel.
    float scaleFactor() const;
    /// Sets the scale factor directly (switches to ConstantPixelSize).
    void SetScaleFactor(float factor);

    /// True when no canvas sits above this one.
    bool isRootCanvas() const;
    /// The top-most canvas at or above this one.
    Canvas* rootCanvas();
    /// The canvas's own rectangle, added when missing.
    RectTransform& rectTransform();

    /// Places a root canvas's rectangle for the current screen, scale and camera. Called by every
    /// setter and each frame by the UI input system; cheap when nothing changed.
    void ApplyScreen();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    float matchWidthOrHeight_ = 0.5f;
    glm::vec2 screenSize_{1080.0f, 1920.0f};
    float constantScaleFactor_ = 1.0f;
};

}  // namespace tf
