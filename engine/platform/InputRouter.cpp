/*
 * SDL events enter through HandleEvent, which converts their positions and passes them as pointer
 * events to the UI of the current scene; key events go on to HandleKey. Steering keys only change
 * bits in held_, and UpdateSteering turns those bits into the press, drag and lift of one virtual
 * finger. Pointers that are down are remembered in mouseDown_, fingers_ and keyFingerDown_, so a
 * move or lift reaches a scene's UI only if the press came during that scene. SetSizes has to
 * follow every change of window size, or positions are scaled by the old one.
 */
#include "engine/platform/InputRouter.h"

#include <SDL.h>

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/UiInput.h"

namespace tf {

void InputRouter::SetScene(Scene* scene) {
    if (scene == scene_) return;
    // The old scene's fingers die with it; the keys still held start a fresh press in the new one.
    keyFingerDown_ = false;
    mouseDown_ = false;
    fingers_.clear();
    scene_ = scene;
    // Runs after scene_ is replaced, because UpdateSteering looks the UI up through it; held_ is
    // kept on purpose across the change.
    UpdateSteering();
}

void InputRouter::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    SetSizes(windowSize, drawableSize, Viewport::Whole(drawableSize));
}

void InputRouter::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize, const Viewport& area) {
    // A size of 0 is raised to 1, which keeps the division in WindowToScreen finite.
    windowSize_ = glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    drawableSize_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
    areaOrigin_ = glm::vec2(area.origin);
}

UiInput* InputRouter::Ui() const {
    return scene_ ? &scene_->System<UiInput>() : nullptr;
}

glm::vec2 InputRouter::WindowToScreen(glm::vec2 windowPosition) const {
    // With a 400x800 window on an 800x1600 drawable the scale is 2, so window position (10, 20)
    // becomes (21, 41) from the top left, then (21, 1559) with y up, before the area's origin is
    // taken off.
    const glm::vec2 scale = drawableSize_ / windowSize_;
    const glm::vec2 p = (windowPosition + 0.5f) * scale;
    return glm::vec2(p.x, drawableSize_.y - p.y) - areaOrigin_;
}

glm::vec2 InputRouter::TouchToScreen(glm::vec2 normalized) const {
    // No half pixel is added, since a touch is already a continuous fraction. On an 800x1600
    // drawable, (0.5, 0.25) gives (400, 1200) before the origin is taken off.
    return glm::vec2(normalized.x * drawableSize_.x, (1.0f - normalized.y) * drawableSize_.y) - areaOrigin_;
}

glm::ivec2 InputRouter::steering() const {
    // Opposite keys cancel: Left and Right held together give 0 on x.
    return {((held_ & Right) ? 1 : 0) - ((held_ & Left) ? 1 : 0),
            ((held_ & Up) ? 1 : 0) - ((held_ & Down) ? 1 : 0)};
}

bool InputRouter::HandleEvent(const SDL_Event& event) {
    UiInput* ui = Ui();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            // Without a scene the click still counts as used, but mouseDown_ stays false, so its
            // release sends nothing even if a scene has begun by then.
            if (!ui) return true;
            const glm::vec2 p = WindowToScreen({float(event.button.x), float(event.button.y)});
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                ui->PointerDown(p, 0);
            } else if (mouseDown_) {
                mouseDown_ = false;
                ui->PointerUp(p, 0);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // A finger does not hover: only a held button moves the pointer.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            if (ui) ui->PointerMove(WindowToScreen({float(event.motion.x), float(event.motion.y)}), 0);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const glm::vec2 p = TouchToScreen({event.tfinger.x, event.tfinger.y});
            const std::int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                // Takes the lowest pointer id not in use, from 1 because the mouse has 0. If 1 and
                // 2 are down and 1 lifts, the next touch becomes 1 while 2 keeps its id.
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const auto& f) { return f.second == id; }))
                    ++id;
                fingers_[finger] = id;
                if (ui) ui->PointerDown(p, id);
                return true;
            }
            auto it = fingers_.find(finger);
            if (it == fingers_.end()) return true;  // pressed before this scene began
            if (event.type == SDL_FINGERMOTION) {
                if (ui) ui->PointerMove(p, it->second);
            } else {
                // The lift reads the pointer id from the map entry, so the entry is erased only
                // afterwards, which frees the id for a later touch.
                if (ui) ui->PointerUp(p, it->second);
                fingers_.erase(it);
            }
            return true;
        }
        case SDL_TEXTINPUT:
            if (!ui || !ui->focusedInputField()) return false;
            ui->TypeText(event.text.text);
            return true;
        case SDL_KEYDOWN:
            return HandleKey(event, true);
        case SDL_KEYUP:
            return HandleKey(event, false);
        default:
            return false;
    }
}

bool InputRouter::HandleKey(const SDL_Event& event, bool down) {
    UiInput* ui = Ui();
    const SDL_Scancode key = event.key.keysym.scancode;
    const bool repeat = event.key.repeat != 0;
    const bool typing = ui && ui->focusedInputField();

    unsigned bit = 0;
    switch (key) {
        case SDL_SCANCODE_LEFT:
            bit = Left;
            break;
        case SDL_SCANCODE_RIGHT:
            bit = Right;
            break;
        case SDL_SCANCODE_UP:
            bit = Up;
            break;
        case SDL_SCANCODE_DOWN:
            bit = Down;
            break;
        case SDL_SCANCODE_A:
            bit = typing ? 0u : unsigned(Left);
            break;
        case SDL_SCANCODE_D:
            bit = typing ? 0u : unsigned(Right);
            break;
        case SDL_SCANCODE_W:
            bit = typing ? 0u : unsigned(Up);
            break;
        case SDL_SCANCODE_S:
            bit = typing ? 0u : unsigned(Down);
            break;
        default:
            break;
    }
    if (bit) {
        // The first press already set the bit, so auto-repeat is swallowed without dragging the
        // finger again.
        if (repeat) return true;
        // A key released after a text field took the focus still lifts its direction.
        held_ = down ? (held_ | bit) : (held_ & ~bit);
        UpdateSteering();
        return true;
    }
    // Only the first press of a key acts below this point, so holding Space taps once.
    if (!down || repeat) return key == SDL_SCANCODE_SPACE || key == SDL_SCANCODE_RETURN;

    switch (key) {
        case SDL_SCANCODE_BACKSPACE:
            if (!typing) return false;
            ui->PressBackspace();
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (typing) {
                ui->PressSubmit();
                return true;
            }
            [[fallthrough]];
        case SDL_SCANCODE_SPACE: {
            // No tap is sent while the virtual finger is steering, since both use kKeyboardPointer
            // and the tap's lift would end the drag.
            if (typing || !ui || keyFingerDown_ || !stickLocator_) return true;
            const std::optional<StickPlacement> stick = stickLocator_();
            if (!stick) return true;
            ui->PointerDown(stick->point, kKeyboardPointer);
            ui->PointerUp(stick->point, kKeyboardPointer);
            return true;
        }
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            if (onBack_) onBack_();
            return true;
        default:
            return false;
    }
}

void InputRouter::UpdateSteering() {
    UiInput* ui = Ui();
    const glm::ivec2 dir = steering();
    // Also reached with keys still held, when opposite ones cancel; normalizing a zero direction
    // further down would not give a usable number.
    if (dir == glm::ivec2(0)) {
        ReleaseKeyboardFinger();
        return;
    }
    // held_ keeps the direction, so the next steering change or SetScene tries again.
    if (!ui || !stickLocator_) return;
    if (!keyFingerDown_) {
        const std::optional<StickPlacement> stick = stickLocator_();
        if (!stick) return;
        keyFingerDown_ = true;
        keyFingerPress_ = stick->point;
        keyFingerAt_ = stick->point;
        ui->PointerDown(keyFingerPress_, kKeyboardPointer);
    }
    // Past the ring's edge: the joystick reads a full deflection in the held direction.
    const std::optional<StickPlacement> stick = stickLocator_();
    // A radius of 100 gives a reach of 150. Right and Up together normalize to about (0.71, 0.71),
    // so the finger lands some 106 pixels along each axis and a diagonal reaches no farther than a
    // straight push.
    const float reach = (stick ? stick->radius : 100.0f) * 1.5f;
    keyFingerAt_ = keyFingerPress_ + glm::normalize(glm::vec2(dir)) * reach;
    ui->PointerMove(keyFingerAt_, kKeyboardPointer);
}

void InputRouter::ReleaseKeyboardFinger() {
    if (!keyFingerDown_) return;
    // Cleared before the UI is looked up, so the finger counts as lifted even when there is no
    // scene to tell.
    keyFingerDown_ = false;
    if (UiInput* ui = Ui()) ui->PointerUp(keyFingerAt_, kKeyboardPointer);
}

}  // namespace tf
