/*
 * Turns one finger's drag into a direction that the game reads through Horizontal and Vertical. A
 * press claims the finger, asks the round loop to start play and then runs the drag code; each
 * drag measures the finger's offset from the ring's centre in ring radii; the lift gives up the
 * claim and zeroes the input. The stored input stays unsnapped, because snapping happens on each
 * read.
 */
#include "game/core/Joystick.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/UiController.h"

namespace {
void SetShown(tf::RectTransform* rect, bool shown) {
    if (rect) rect->gameObject().SetActive(shown);
}

// Angle between two directions in degrees, 0 when either is (almost) zero.
double AngleDegrees(const glm::vec2& from, const glm::vec2& to) {
    // One root over the product of the squared lengths equals the product of the two lengths.
    const double denominator = std::sqrt((double(from.x) * from.x + double(from.y) * from.y) *
                                         (double(to.x) * to.x + double(to.y) * to.y));
    if (denominator < 1e-15) return 0.0;
    double dot = (double(from.x) * to.x + double(from.y) * to.y) / denominator;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    if (dot < -1.0) dot = -1.0;
    if (dot > 1.0) dot = 1.0;
    return std::acos(dot) * 180.0 / 3.14159265358979323846;
}
}  // namespace

float Joystick::Horizontal() const {
    return snapX ? SnapFloat(input_.x, AxisOptions::Horizontal) : input_.x;
}

float Joystick::Vertical() const {
    return snapY ? SnapFloat(input_.y, AxisOptions::Vertical) : input_.y;
}

void Joystick::SetHandleRange(float v) {
    handleRange = std::abs(v);
}

void Joystick::SetDeadZone(float v) {
    deadZone = std::abs(v);
}

void Joystick::Start() {
    handleRange = std::abs(handleRange);
    deadZone = std::abs(deadZone);
    baseRect = GetComponent<tf::RectTransform>();
    canvas = GetComponentInParent<tf::Canvas>();
    if (!canvas) tf::Log::Error("The Joystick is not placed inside a canvas");
    // A centred pivot makes the ring's position its middle, which OnDrag takes as the zero point.
    if (background) background->SetPivot({0.5f, 0.5f});
    if (handle) {
        handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        handle->SetPivot({0.5f, 0.5f});
        handle->SetAnchoredPosition({0.0f, 0.0f});
    }
}

void Joystick::OnDisable() {
    // A hidden joystick hears no lift: the finger that was on it steers no more.
    steeringFinger_.reset();
}

bool Joystick::TakeFinger(const tf::PointerEventData& eventData) {
    if (!steeringFinger_) steeringFinger_ = eventData.pointerId;
    return IsSteeringFinger(eventData);
}

bool Joystick::IsSteeringFinger(const tf::PointerEventData& eventData) const {
    // While no finger owns the joystick the optional is empty and equals no id, so stray drags and
    // lifts are ignored.
    return steeringFinger_ == eventData.pointerId;
}

void Joystick::ResetJoystick() {
    SetShown(background, false);
    SetShown(handle, false);
    input_ = glm::vec2(0.0f);
}

tf::Camera* Joystick::CanvasCamera() const {
    if (!canvas) return nullptr;
    // A nested canvas is drawn the way its root canvas is.
    const tf::Canvas* root = canvas->rootCanvas();
    return root->renderMode() == tf::Canvas::RenderMode::ScreenSpaceCamera ? root->eventCamera() : nullptr;
}

void Joystick::OnPointerDown(const tf::PointerEventData& eventData) {
    if (!TakeFinger(eventData)) return;
    if (GameManager* game = GameManager::Instance()) game->TapToPlay();
    // The press counts as a first drag, so steering begins before the finger moves.
    OnDrag(eventData);
}

void Joystick::OnDrag(const tf::PointerEventData& eventData) {
    if (!IsSteeringFinger(eventData)) return;
    if (UiController* ui = UiController::Instance()) {
        ui->ActiveTextTutorial(true);
        if (ui->dragToMove) ui->dragToMove->SetActive(false);
    }
    SetShown(background, true);
    SetShown(handle, true);
    // Without a canvas there is no scale factor to measure the drag with (logged at first start).
    if (!canvas || !background) return;

    cam = CanvasCamera();
    const glm::vec2 position = tf::RectTransformUtility::WorldToScreenPoint(cam, background->position());
    const glm::vec2 radius = background->rect().size() * 0.5f;
    const float scale = canvas->rootCanvas()->scaleFactor();
    // The radius is in canvas units and the finger in pixels, hence the scale. With a radius of
    // 100 and a scale of 2, a finger 100 pixels right of centre gives 0.5.
    glm::vec2 in = (eventData.position - position) / (radius * scale);
    // A ring of zero size or a zero scale divides by zero; the result then counts as no input.
    if (!std::isfinite(in.x) || !std::isfinite(in.y)) in = glm::vec2(0.0f);

    if (axisOptions == AxisOptions::Horizontal) in.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) in.x = 0.0f;

    const float magnitude = glm::length(in);
    if (magnitude > deadZone) {
        // Beyond the ring only the direction is kept: (3, 4) has length 5 and becomes (0.6, 0.8).
        // Shorter inputs keep their length.
        if (magnitude > 1.0f) in /= magnitude;
    } else {
        in = glm::vec2(0.0f);
    }
    input_ = in;
    // The knob is placed in canvas units, so the scale factor is left out here.
    if (handle) handle->SetAnchoredPosition(input_ * radius * handleRange);
}

void Joystick::OnPointerUp(const tf::PointerEventData& eventData) {
    if (!IsSteeringFinger(eventData)) return;
    // Released before the screen updates below, so the next press can claim the joystick whatever
    // they do.
    steeringFinger_.reset();
    if (UiController* ui = UiController::Instance()) {
        // On level 1 the drag hint comes back at each lift while the state is FREE; on other
        // levels the lift hides both the hint and the tutorial text.
        if (Utils::pLevel() == 1) {
            const GameManager* game = GameManager::Instance();
            if (ui->dragToMove) ui->dragToMove->SetActive(game && game->state == GameState::FREE);
        } else {
            if (ui->dragToMove) ui->dragToMove->SetActive(false);
            ui->ActiveTextTutorial(false);
        }
    }
    SetShown(background, false);
    SetShown(handle, false);
    input_ = glm::vec2(0.0f);
    if (handle) handle->SetAnchoredPosition({0.0f, 0.0f});
}

float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
    // Zero has no sign to snap to; without this a centred stick would read -1.
    if (value == 0.0f) return value;
    if (axisOptions == AxisOptions::Both) {
        // Measured from straight up, 0 to 180 degrees, so left and right give the same angle and
        // the sign comes from the value. Input (0.3, 0.9) lies about 18 degrees off, so horizontal
        // snaps to 0 and vertical to 1. At 45 degrees both axes snap to full, making the direction
        // longer than 1.
        const double angle = AngleDegrees(input_, {0.0f, 1.0f});
        if (snapAxis == AxisOptions::Horizontal) {
            if (angle < 22.5 || angle > 157.5) return 0.0f;
            return value > 0.0f ? 1.0f : -1.0f;
        }
        if (snapAxis == AxisOptions::Vertical) {
            if (angle > 67.5 && angle < 112.5) return 0.0f;
            return value > 0.0f ? 1.0f : -1.0f;
        }
        return value;
    }
    return value > 0.0f ? 1.0f : -1.0f;
}

glm::vec2 Joystick::ScreenPointToAnchoredPosition(const glm::vec2& screenPosition) const {
    glm::vec2 localPoint(0.0f);
    if (!baseRect || !background ||
        !tf::RectTransformUtility::ScreenPointToLocalPointInRectangle(*baseRect, screenPosition,
                                                                      CanvasCamera(), localPoint))
        return glm::vec2(0.0f);
    const glm::vec2 size = baseRect->rect().size();
    // The local point is measured from the pivot; adding pivot times size measures it from the
    // lower-left corner, and subtracting the anchor's offset measures it from the anchor. With
    // width 400, pivot 0.5, anchor 0 and local x -50, the result is 150.
    return localPoint - background->anchorMax() * size + baseRect->pivot() * size;
}
