/*
 * Queues pointer and keyboard events, then turns them into handler calls on scene objects. Flush
 * takes the queue in order and Deliver passes each event to Down, Move or Up with the record kept
 * for that pointer id, or to the focused input field. Each pointer step raycasts, builds event
 * data and updates the hover chain. Down picks the press targets that later Move and Up calls
 * reuse. They are stored as handles because handlers may destroy objects between events.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace tf {

namespace {
template <class I>
bool HasHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->IsLive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The first object from `from` up its parents with an active and enabled handler of kind I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // Starts at `from` itself. With a label inside a button, the hit is the label and the climb
    // returns the button. A null `from` gives null.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (o.activeInHierarchy() && HasHandler<I>(o)) return &o;
    }
    return nullptr;
}

// Calls `fn` on every active and enabled handler of kind I on `target`, in component order. The
// list is taken first, so handlers may add, remove or destroy components.
template <class I, class Fn>
void Execute(GameObject* target, Fn&& fn) {
    if (!target || !target->IsLive() || !target->activeInHierarchy()) return;
    // The handle is kept beside the interface pointer because the bare pointer cannot tell that
    // its component is gone. It is tested right before each call, so a component destroyed or
    // disabled by an earlier handler is skipped, and one added meanwhile is not called.
    std::vector<std::pair<Handle<Component>, I*>> handlers;
    for (const auto& c : target->components())
        if (auto* i = dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get(), i);
    for (auto& [component, handler] : handlers)
        if (component && component->isActiveAndEnabled()) fn(*handler);
}

// Tests only the object's own graphics. An object without an enabled raycast-target graphic does
// not stop the pointer, though its children still can.
bool HitsSelf(const GameObject& o, const glm::vec2& p, const Camera* cam) {
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (RectTransform* rt = g->rectTransform())
            if (RectTransformUtility::RectangleContainsScreenPoint(*rt, p, cam)) return true;
    }
    return false;
}

// Topmost first: later children are drawn over earlier ones, and children over their parent.
GameObject* HitIn(GameObject& o, const glm::vec2& p, const Camera* cam) {
    // An inactive object hides its whole subtree. Children are tried before the object's own
    // rectangle is looked at, so a child reaching outside its parent can still be hit.
    if (!o.activeSelf()) return nullptr;
    const auto& children = o.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = HitIn((*it)->gameObject(), p, cam)) return hit;
    return HitsSelf(o, p, cam) ? &o : nullptr;
}

// An enter or exit handler may have destroyed the element that was hit.
GameObject* Revalidated(GameObject* hit) {
    return hit && hit->IsLive() ? hit : nullptr;
}

bool Holds(const std::vector<Handle<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Handle<GameObject>& h) { return h.get() == o; });
}
}  // namespace

UiInput::UiInput(Scene& scene) : scene_(scene) {}

void UiInput::PointerDown(const glm::vec2& position, int pointerId) {
    queue_.push_back({Kind::Down, position, pointerId, {}});
}
void UiInput::PointerMove(const glm::vec2& position, int pointerId) {
    queue_.push_back({Kind::Move, position, pointerId, {}});
}
void UiInput::PointerUp(const glm::vec2& position, int pointerId) {
    queue_.push_back({Kind::Up, position, pointerId, {}});
}
void UiInput::TypeText(std::string text) {
    queue_.push_back({Kind::Text, {}, 0, std::move(text)});
}
void UiInput::PressBackspace() {
    queue_.push_back({Kind::Backspace, {}, 0, {}});
}
void UiInput::PressSubmit() {
    queue_.push_back({Kind::Submit, {}, 0, {}});
}

void UiInput::Flush() {
    // Events queued by handlers wait for the next flush.
    std::vector<Queued> events;
    // The swap empties queue_ before any handler runs, so handlers can append to it without
    // disturbing the loop below.
    events.swap(queue_);
    for (const Queued& e : events)
        Deliver(e);
}

// ApplyScreen runs before delivery even when the queue is empty. Raycast repeats it for the
// canvases it visits, which covers a direct call to Flush.
void UiInput::OnInput() {
    for (Canvas* c : CanvasesInDrawOrder())
        c->ApplyScreen();
    Flush();
}

// The argument is not needed: the sweep drops every canvas handle that no longer resolves.
void UiInput::OnObjectDestroyed(GameObject&) {
    std::erase_if(canvases_, [](const Handle<Canvas>& c) { return !c; });
}

void UiInput::Deliver(const Queued& e) {
    switch (e.kind) {
        case Kind::Down:
            // Indexing creates the record the first time an id is seen. References into a std::map
            // stay valid when other ids are added, so `p` holds even if a handler flushes events
            // for a new pointer.
            Down(pointers_[e.pointerId], e.pointerId, e.position);
            break;
        case Kind::Move:
            Move(pointers_[e.pointerId], e.pointerId, e.position);
            break;
        case Kind::Up: {
            Pointer& p = pointers_[e.pointerId];
            // A release without a press is ignored, so a repeated release for one id sends
            // nothing.
            if (p.pressed) Up(p, e.pointerId, e.position, true);
            break;
        }
        case Kind::Text:
            if (InputField* f = focusedInputField()) f->Insert(e.text);
            break;
        case Kind::Backspace:
            if (InputField* f = focusedInputField()) f->Backspace();
            break;
        case Kind::Submit:
            if (InputField* f = focusedInputField()) f->Submit();
            break;
    }
}

// Leaves `delta` unset, since callers may have already moved p.position; they work it out from the
// old position and fill it in.
PointerEventData UiInput::MakeData(const Pointer& p, int id, const glm::vec2& position,
                                   GameObject* hit) const {
    PointerEventData d;
    d.pointerId = id;
    d.position = position;
    d.pressPosition = p.pressPosition;
    d.pointerPress = p.press.get();
    d.pointerDrag = p.drag.get();
    d.pointerCurrentRaycast = hit;
    d.dragging = p.dragging;
    return d;
}

void UiInput::Down(Pointer& p, int id, const glm::vec2& position) {
    // A press whose release never came ends without a click.
    if (p.pressed) Up(p, id, p.position, false);
    GameObject* hit = Raycast(position);
    PointerEventData d = MakeData(p, id, position, hit);
    d.delta = position - p.position;
    p.position = position;
    Hover(p, hit, d);
    hit = Revalidated(hit);

    // A press on the field or on its children keeps the focus; a press elsewhere, or on nothing,
    // drops it. This comes before the down handlers so that a field focused by this very press is
    // not deactivated again.
    if (InputField* f = focusedInputField())
        if (!hit || !hit->transform().IsChildOf(f->transform())) f->DeactivateInputField();

    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    GameObject* click = FindHandler<IPointerClickHandler>(hit);
    p.pressed = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = position;
    // An object that handles only clicks still counts as the press target. The click target is
    // stored separately because the down handler may sit on another object.
    p.press = down ? down : click;
    p.up = FindHandler<IPointerUpHandler>(hit);
    p.click = click;
    p.drag = FindHandler<IDragHandler>(hit);
    // Built again because the data given to Hover predates the new press position and targets.
    d = MakeData(p, id, position, hit);
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void UiInput::Move(Pointer& p, int id, const glm::vec2& position) {
    const glm::vec2 delta = position - p.position;
    p.position = position;
    GameObject* hit = Raycast(position);
    PointerEventData d = MakeData(p, id, position, hit);
    d.delta = delta;
    Hover(p, hit, d);
    hit = Revalidated(hit);
    if (!p.pressed || !p.drag) return;

    // Distance is taken from the press position, not from the last move, so slow movement adds up:
    // with a threshold of 10, three moves of 4 in one direction reach 4, 8 and 12, and the third
    // starts the drag. Moving back does not end it.
    if (!p.dragging && glm::length(position - p.pressPosition) >= dragThreshold_) {
        p.dragging = true;
        d.dragging = true;
        Execute<IBeginDragHandler>(p.drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Dragging something else (a list under a button) takes the press away from the button.
        if (p.press.get() != p.drag.get()) {
            // If the drag target is also the up target, it keeps its up for the real release.
            // Otherwise the up is sent now and the handle cleared, so that Up does not send it
            // twice.
            if (p.up.get() != p.drag.get()) {
                Execute<IPointerUpHandler>(p.up.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                p.up.Reset();
            }
            p.press.Reset();
            p.eligibleForClick = false;
        }
    }
    if (!p.dragging) return;
    // Rebuilt because starting a drag may have cleared the press target. The move that starts a
    // drag falls through to here, so OnBeginDrag is followed by OnDrag at once.
    d = MakeData(p, id, position, hit);
    d.delta = delta;
    Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void UiInput::Up(Pointer& p, int id, const glm::vec2& position, bool sendClick) {
    const glm::vec2 delta = position - p.position;
    p.position = position;
    GameObject* hit = Raycast(position);
    PointerEventData d = MakeData(p, id, position, hit);
    d.delta = delta;
    Execute<IPointerUpHandler>(p.up.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The release hit is climbed the same way as the press hit, so pressing a button's label and
    // releasing on its background still clicks. A drag handled by the press target itself leaves
    // the click possible.
    if (sendClick && p.eligibleForClick && p.click && FindHandler<IPointerClickHandler>(hit) == p.click.get())
        Execute<IPointerClickHandler>(p.click.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (p.dragging) Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });

    // The press state is cleared before the exits go out, so exit handlers get data without press
    // or drag targets and IsPointerPressed already returns false.
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.press.Reset();
    p.up.Reset();
    p.click.Reset();
    p.drag.Reset();
    PointerEventData lifted = MakeData(p, id, position, nullptr);
    Hover(p, nullptr, lifted);
}

// Compares the old and new chains from hit element to root. Moving from button A to its sibling B
// under panel P turns A, P into B, P: A exits, B enters and P is told nothing. The new chain is
// stored before any handler runs, so a nested delivery compares against it.
void UiInput::Hover(Pointer& p, GameObject* hit, PointerEventData& data) {
    std::vector<Handle<GameObject>> chain;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(&t->gameObject());
    std::vector<Handle<GameObject>> exits, enters;
    for (const auto& h : p.hovered)
        if (h && !Holds(chain, h.get())) exits.push_back(h);
    for (const auto& h : chain)
        if (!Holds(p.hovered, h.get())) enters.push_back(h);
    p.hovered = std::move(chain);
    for (const auto& h : exits)
        Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& e) { e.OnPointerExit(data); });
    for (const auto& h : enters)
        Execute<IPointerEnterHandler>(h.get(), [&](IPointerEnterHandler& e) { e.OnPointerEnter(data); });
}

GameObject* UiInput::Raycast(const glm::vec2& screenPosition) const {
    const auto canvases = CanvasesInDrawOrder();
    // Walks the draw order backwards, so the canvas drawn last is asked first and the first hit
    // wins.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        c->ApplyScreen();
        if (GameObject* hit = HitIn(c->gameObject(), screenPosition, c->eventCamera())) return hit;
    }
    return nullptr;
}

bool UiInput::IsPointerPressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Uses find, not indexing, so asking about an unknown id creates no record.
    return it != pointers_.end() && it->second.pressed;
}

InputField* UiInput::focusedInputField() const {
    return focused_.get();
}

std::vector<Canvas*> UiInput::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const auto& c : canvases_)
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
    // The stable sort keeps canvases of equal sorting order as they were added, so the later one
    // is drawn on top and hit first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

void UiInput::AddCanvas(Canvas* canvas) {
    // Removing first prevents duplicates and moves a canvas added again to the end, above others
    // of equal order.
    RemoveCanvas(canvas);
    canvases_.emplace_back(canvas);
}

void UiInput::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Handle<Canvas>& c) { return !c || c.get() == canvas; });
}

}  // namespace tf
