#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>

#include "engine/render/Viewport.h"

union SDL_Event;

namespace tf {

class Scene;
class UiInput;

/// Turns SDL's input events into the UI's pointer events of the current scene.
///
/// The mouse is one finger (pointer 0) on desktop: it presses, drags and lifts, and does not hover
/// while its button is up. Real touches are fingers 1, 2, ... on touch
/// screens. SDL mirrors each path into the other (touches make mouse events marked
/// SDL_TOUCH_MOUSEID, and with a hint the mouse makes touches marked SDL_MOUSE_TOUCHID); the
/// mirrored events are ignored so every contact counts once. Window positions (top-left origin,
/// screen coordinates) become UI screen pixels (drawable pixels, y up, from the bottom-left corner
/// of the area the game is drawn in; a position on the bars beside it falls outside the UI).
///
/// The keyboard is a desktop extra. Arrows and WASD steer through the on-screen joystick: a
/// virtual finger goes down at the joystick's point and is dragged towards the held direction,
/// and lifts when no steering key is held. Space and Enter tap the joystick's point (which starts
/// play). Escape and the Back key call the back handler. While a text field has the focus, typing,
/// Backspace and Enter go to it instead.
class InputRouter {
  public:
    /// Where the keyboard's finger goes down, UI screen pixels, and how far it drags for a full
    /// deflection, pixels.
    struct StickPlacement {
        glm::vec2 point{0.0f};
        float radius = 100.0f;
    };
    /// Finds the joystick on screen now; nullopt when the scene has none (the keys then do nothing).
    using StickLocator = std::function<std::optional<StickPlacement>()>;

    /// Pointer id of the keyboard's virtual finger.
    static constexpr int kKeyboardPointer = 100;

    /// Sends pointer events to this scene's UI from now on; null drops them. A new scene lifts
    /// the keyboard's finger.
    void SetScene(Scene* scene);
    Scene* scene() const { return scene_; }
    /// The window's size in screen coordinates and its drawable size in pixels; the game is drawn
    /// on the whole drawable, or on `area` of it.
    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize, const Viewport& area);
    void SetStickLocator(StickLocator locator) { stickLocator_ = std::move(locator); }
    /// Called on Escape or Back.
    void SetBackHandler(std::function<void()> handler) { onBack_ = std::move(handler); }

    /// Handles one event; true when it was input this router uses.
    bool HandleEvent(const SDL_Event& event);

    /// A window position (top-left origin, screen coordinates) as UI screen pixels (bottom-left
    /// origin of the game's area), at the pixel's centre.
    glm::vec2 WindowToScreen(glm::vec2 windowPosition) const;
    /// A touch position (0..1 of the window, top-left origin) as UI screen pixels.
    glm::vec2 TouchToScreen(glm::vec2 normalized) const;

    /// The held steering direction, each axis -1, 0 or 1 (y up).
    glm::ivec2 steering() const;
    /// True while the keyboard's finger is down.
    bool keyboardFingerDown() const { return keyFingerDown_; }

  private:
    enum Held : unsigned { Left = 1, Right = 2, Up = 4, Down = 8 };
    UiInput* Ui() const;
    bool HandleKey(const SDL_Event& event, bool down);
    void UpdateSteering();
    void ReleaseKeyboardFinger();

    Scene* scene_ = nullptr;
    glm::vec2 windowSize_{1.0f};
    glm::vec2 drawableSize_{1.0f};
    glm::vec2 areaOrigin_{0.0f};
    StickLocator stickLocator_;
    std::function<void()> onBack_;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id
    unsigned held_ = 0;
    bool mouseDown_ = false;
    bool keyFingerDown_ = false;
    glm::vec2 keyFingerPress_{0.0f};
    glm::vec2 keyFingerAt_{0.0f};
};

}  // namespace tf
