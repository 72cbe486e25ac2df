#pragma once

#include "engine/ui/PointerEventData.h"

// The pointer handler interfaces, kept together as one small vocabulary. A component takes an
// event by deriving from the interface; the UI input system sends each event to the first
// object, from the hit element up its parents, with an active and enabled component that
// implements it, and there to every such component in component order.

namespace tf {

/// A pointer went down on the element (or a child without its own press handler).
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

/// The pointer that pressed the element went up, wherever it is now.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

/// Press and release both on this click handler.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

/// The press moved past the drag threshold: the drag starts.
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

/// Each move of a dragging press, to the drag handler found at the press.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

/// The dragging press was released.
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

/// The pointer came over the element or one of its children (sent to every object of that chain).
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

/// The pointer left the element and its children, or was lifted.
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

}  // namespace tf
