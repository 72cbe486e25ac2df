#pragma once

#include <glm/glm.hpp>

namespace tf {

class GameObject;

/// What a pointer handler is told: where the pointer is and what it pressed. Object pointers are
/// valid during the call only.
struct PointerEventData {
    /// Which finger (or the mouse), as the platform numbers them.
    int pointerId = 0;
    /// Where the pointer is, screen pixels (origin bottom-left, y up).
    glm::vec2 position{0.0f};
    /// Movement since the previous event of this pointer, screen pixels.
    glm::vec2 delta{0.0f};
    /// Where the current press began, screen pixels.
    glm::vec2 pressPosition{0.0f};
    /// The object whose press handler took the press (or its click handler when it has no press
    /// handler); null when not pressed.
    GameObject* pointerPress = nullptr;
    /// The object receiving drags of the current press, or null.
    GameObject* pointerDrag = nullptr;
    /// The element under the pointer (the topmost raycast target), or null.
    GameObject* pointerCurrentRaycast = nullptr;
    /// The press has moved past the drag threshold.
    bool dragging = false;
};

}  // namespace tf
