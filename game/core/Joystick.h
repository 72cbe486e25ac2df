#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/ui/PointerHandlers.h"
#include "game/core/Singleton.h"

namespace tf {
class Camera;
class Canvas;
class RectTransform;
}  // namespace tf

/// Which axes the joystick reports; the other is forced to 0.
enum class AxisOptions : int { Both = 0, Horizontal = 1, Vertical = 2 };

/// The on-screen joystick: steers the player and, on its first press of an attempt, starts play.
/// Its object needs a raycast-target graphic to take presses; the ring and the knob are shown
/// only while a finger is on it. One finger steers: the first one down owns the joystick until it
/// lifts, and the joystick ignores every other finger (buttons still take them).
class Joystick : public Singleton<Joystick>,
                 public tf::IPointerDownHandler,
                 public tf::IDragHandler,
                 public tf::IPointerUpHandler {
  public:
    /// How far the knob travels, as a fraction of the ring's radius; made non-negative at first start.
    float handleRange = 1.0f;
    /// Input lengths at or below this count as none (0..1); made non-negative at first start.
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    /// Snap the horizontal / vertical axis to -1, 0 or +1.
    bool snapX = false;
    bool snapY = false;
    /// The ring and the knob (a child of the ring).
    tf::RectTransform* background = nullptr;
    tf::RectTransform* handle = nullptr;

    /// The horizontal input, -1..1 (snapped with snapX).
    float Horizontal() const;
    /// The vertical input, -1..1 (snapped with snapY).
    float Vertical() const;
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
    float HandleRange() const { return handleRange; }
    /// Stores the absolute value.
    void SetHandleRange(float v);
    float DeadZone() const { return deadZone; }
    /// Stores the absolute value.
    void SetDeadZone(float v);
    AxisOptions GetAxisOptions() const { return axisOptions; }
    void SetAxisOptions(AxisOptions v) { axisOptions = v; }
    bool SnapX() const { return snapX; }
    void SetSnapX(bool v) { snapX = v; }
    bool SnapY() const { return snapY; }
    void SetSnapY(bool v) { snapY = v; }
    /// The current input, each axis -1..1, length at most 1.
    glm::vec2 input() const { return input_; }

    /// Hides the ring and knob and zeroes the input (the knob keeps its place).
    void ResetJoystick();

    void OnPointerDown(const tf::PointerEventData& eventData) override;
    void OnDrag(const tf::PointerEventData& eventData) override;
    void OnPointerUp(const tf::PointerEventData& eventData) override;

  protected:
    void Start() override;
    void OnDisable() override;
    /// True when the event's finger steers: the owner, or a press while no finger owns the joystick
    /// (that finger then owns it).
    bool TakeFinger(const tf::PointerEventData& eventData);
    /// True when the event comes from the finger that owns the joystick.
    bool IsSteeringFinger(const tf::PointerEventData& eventData) const;
    float SnapFloat(float value, AxisOptions snapAxis) const;
    /// The screen point in the joystick's rectangle, as an anchored position of the ring; (0, 0)
    /// when the point cannot be converted.
    glm::vec2 ScreenPointToAnchoredPosition(const glm::vec2& screenPosition) const;
    /// The camera that maps screen points for the joystick's canvas; null for an overlay canvas.
    tf::Camera* CanvasCamera() const;

    tf::RectTransform* baseRect = nullptr;
    tf::Canvas* canvas = nullptr;
    tf::Camera* cam = nullptr;
    glm::vec2 input_{0.0f};

  private:
    /// The pointer id of the finger that steers, while one is down.
    std::optional<int> steeringFinger_;
};
