#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/PointerEventData.h"

namespace tf {

class Canvas;
class InputField;

/// Routes pointers and typing to the UI. Events are queued and delivered at the start of the
/// next frame (`OnInput`), or at once with `Flush`.
///
/// A pointer hits the topmost raycast-target graphic under it: canvases by sorting order, and
/// inside a canvas later siblings over earlier ones and children over their parents. From the
/// hit element the event climbs to the first object with an active and enabled handler for it.
/// A press fixes its targets: up goes to the press's up handler and drags to its drag handler
/// wherever the pointer goes; a click needs the release over the click handler the press found.
/// A drag starts once the press has moved `dragThreshold` pixels; if its drag handler is not
/// the press target, the press target gets its up at once and no click follows. Pointers are
/// fingers: lifting one also sends exits.
class UiInput : public SceneSystem {
  public:
    explicit UiInput(Scene& scene);

    /// A pointer went down at `position`, screen pixels (origin bottom-left, y up).
    void PointerDown(const glm::vec2& position, int pointerId = 0);
    /// A pointer moved to `position` (pressed or hovering).
    void PointerMove(const glm::vec2& position, int pointerId = 0);
    /// A pointer went up at `position`.
    void PointerUp(const glm::vec2& position, int pointerId = 0);
    /// Text typed on the keyboard (UTF-8), for the focused input field.
    void TypeText(std::string text);
    /// The erase key, for the focused input field.
    void PressBackspace();
    /// The enter key, for the focused input field.
    void PressSubmit();

    /// Delivers every queued event now.
    void Flush();
    void OnInput() override;
    void OnObjectDestroyed(GameObject& object) override;

    /// The topmost raycast-target element under `screenPosition`, or null.
    GameObject* Raycast(const glm::vec2& screenPosition) const;
    /// True when the pointer is down.
    bool IsPointerPressed(int pointerId = 0) const;
    /// Distance a press must move before it drags, screen pixels.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
    /// The input field that receives typing, or null.
    InputField* focusedInputField() const;

    /// Active root canvases, lowest sorting order first (the order to draw them in; inside one,
    /// draw parents before children and earlier siblings before later ones).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    /// Called by canvases as they are enabled and disabled.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

  private:
    friend class InputField;
    enum class Kind { Down, Move, Up, Text, Backspace, Submit };
    struct Queued {
        Kind kind;
        glm::vec2 position{0.0f};
        int pointerId = 0;
        std::string text;
    };
    struct Pointer {
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Handle<GameObject> press, up, click, drag;
        std::vector<Handle<GameObject>> hovered;  // the hit element first, then its parents
    };

    void Deliver(const Queued& e);
    void Down(Pointer& p, int id, const glm::vec2& position);
    void Move(Pointer& p, int id, const glm::vec2& position);
    void Up(Pointer& p, int id, const glm::vec2& position, bool sendClick);
    void Hover(Pointer& p, GameObject* hit, PointerEventData& data);
    PointerEventData MakeData(const Pointer& p, int id, const glm::vec2& position, GameObject* hit) const;

    Scene& scene_;
    std::vector<Queued> queue_;
    std::map<int, Pointer> pointers_;
    std::vector<Handle<Canvas>> canvases_;
    Handle<InputField> focused_;
    float dragThreshold_ = 10.0f;
};

}  // namespace tf
