/*
 * Maps points between the screen and the plane of a UI rectangle, in both directions. Without a
 * camera, world x and y are the screen pixels; with one, points are projected with its vertical
 * field of view and the screen's aspect. The hit test builds on the others: a screen point becomes
 * a ray, the ray meets the rectangle's plane, and that world point is expressed along the
 * rectangle's edges and compared with rect(). The two directions must keep the same projection
 * formulas, or hits would drift from what is drawn.
 */
#include "engine/ui/RectTransformUtility.h"

#include <array>
#include <cmath>

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

namespace tf {

namespace {
constexpr float kEpsilon = 1e-12f;

// A rectangle of zero width or height, or squashed by a zero scale, covers no point.
bool Degenerate(const std::array<glm::vec3, 4>& corners) {
    // Corners come in the order of GetWorldCorners, so 3 - 0 is the bottom edge and 1 - 0 the left
    // edge. uu * vv - uv * uv is the squared area they span; comparing it with uu * vv makes the
    // test independent of the element's size. Edges of 100 and 50 at a right angle give 25,000,000
    // against a limit of 0.0025.
    const glm::vec3 u = corners[3] - corners[0];
    const glm::vec3 v = corners[1] - corners[0];
    const float uu = glm::dot(u, u), vv = glm::dot(v, v), uv = glm::dot(u, v);
    return uu <= 0.0f || vv <= 0.0f || uu * vv - uv * uv <= 1e-10f * uu * vv;
}

// Takes the canvas that shows through this camera, else the first canvas in draw order, else a
// fixed portrait size when the scene has no UiInput or no canvases.
glm::vec2 ScreenSizeFor(const Camera& cam) {
    if (const UiInput* ui = cam.scene().FindSystem<UiInput>()) {
        const auto canvases = ui->CanvasesInDrawOrder();
        for (Canvas* c : canvases)
            if (c->worldCamera() == &cam) return c->screenSize();
        if (!canvases.empty()) return canvases.front()->screenSize();
    }
    return {1080.0f, 1920.0f};
}

float TanHalfFov(const Camera& cam) {
    return std::tan(glm::radians(cam.fieldOfView) * 0.5f);
}

// The canvas the rectangle is drawn on decides the size; the search by camera is the fallback for
// a rectangle outside any canvas.
glm::vec2 ScreenSizeOf(const RectTransform& rect, const Camera& cam) {
    const Canvas* c = rect.canvas();
    return c ? c->screenSize() : ScreenSizeFor(cam);
}
}  // namespace

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint) {
    return WorldToScreenPoint(cam, worldPoint, cam ? ScreenSizeFor(*cam) : glm::vec2(0.0f));
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const glm::vec3& worldPoint,
                                                   const glm::vec2& screenSize) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    const Transform& t = cam->transform();
    const glm::vec3 v = worldPoint - t.position();
    const float depth = glm::dot(v, t.forward());
    // Guards the divisions below: a point level with the camera or a screen without height yields
    // the middle of the screen.
    if (std::abs(depth) < kEpsilon || screenSize.y <= 0.0f) return screenSize * 0.5f;
    const float tanHalf = TanHalfFov(*cam);
    const float aspect = screenSize.x / screenSize.y;
    // With a 90 degree field of view and a 1000 x 2000 screen, a point 10 ahead, 2.5 right and 5
    // up gives 2.5 / (10 * 1 * 0.5) = 0.5 and 5 / 10 = 0.5, so screen point (750, 1500).
    const float ndcX = glm::dot(v, t.right()) / (depth * tanHalf * aspect);
    const float ndcY = glm::dot(v, t.up()) / (depth * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * screenSize.x, (ndcY + 1.0f) * 0.5f * screenSize.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const glm::vec2& screenPoint, const Camera* cam,
                                                              glm::vec3& worldPoint) {
    // Must come before the corners are read, as they depend on the canvas's transform.
    if (Canvas* c = rect.canvas()) c->ApplyScreen();
    const auto corners = rect.GetWorldCorners();
    if (Degenerate(corners)) return false;
    const glm::vec3 normal = glm::cross(corners[3] - corners[0], corners[1] - corners[0]);
    glm::vec3 origin, direction;
    if (!cam) {
        origin = {screenPoint.x, screenPoint.y, 0.0f};
        direction = {0.0f, 0.0f, 1.0f};
    } else {
        const glm::vec2 screen = ScreenSizeOf(rect, *cam);
        if (screen.x <= 0.0f || screen.y <= 0.0f) return false;
        const Transform& t = cam->transform();
        const float tanHalf = TanHalfFov(*cam);
        const float ndcX = screenPoint.x / screen.x * 2.0f - 1.0f;
        const float ndcY = screenPoint.y / screen.y * 2.0f - 1.0f;
        origin = t.position();
        // Undoes the projection of WorldToScreenPoint. The direction is not normalized, so `along`
        // counts in lengths of `direction`; the point computed from it is right all the same.
        direction =
            t.forward() + t.right() * (ndcX * tanHalf * screen.x / screen.y) + t.up() * (ndcY * tanHalf);
    }
    const float facing = glm::dot(direction, normal);
    // Scaled by both lengths, so the limit depends on the angle between ray and plane and not on
    // the rectangle's size.
    if (std::abs(facing) <= 1e-6f * glm::length(direction) * glm::length(normal)) return false;
    const float along = glm::dot(corners[0] - origin, normal) / facing;
    // An overlay ray starts at z = 0 and may meet an element at negative z, so a negative distance
    // is rejected only with a camera.
    if (cam && along < 0.0f) return false;
    worldPoint = origin + direction * along;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const glm::vec2& screenPoint, const Camera* cam,
                                                              glm::vec2& localPoint) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    // Solve in the rectangle's own edges rather than inverting the matrix, which a zero z scale
    // would make singular.
    const auto corners = rect.GetWorldCorners();
    const glm::vec3 u = corners[3] - corners[0];
    const glm::vec3 v = corners[1] - corners[0];
    const glm::vec3 d = world - corners[0];
    const float uu = glm::dot(u, u), uv = glm::dot(u, v), vv = glm::dot(v, v);
    const float det = uu * vv - uv * uv;
    // Solves d = a * u + b * v, which also holds when the edges are not at right angles. `det` is
    // not zero here because the call above has already refused degenerate corners. With a left
    // edge at -50 and a width of 100, a = 0.75 gives a local x of 25.
    const float a = (vv * glm::dot(d, u) - uv * glm::dot(d, v)) / det;
    const float b = (uu * glm::dot(d, v) - uv * glm::dot(d, u)) / det;
    const Rect r = rect.rect();
    localPoint = {r.x + a * r.width, r.y + b * r.height};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const glm::vec2& screenPoint, const Camera* cam) {
    glm::vec2 local;
    // `local` is set only when the conversion succeeds, so the order of the two tests matters.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect.rect().Contains(local);
}

}  // namespace tf
