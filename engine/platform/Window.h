#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace tf {

/// How the game window opens.
struct WindowOptions {
    /// Window size, screen coordinates (portrait by default).
    int width = 540;
    int height = 960;
    /// Covers the desktop at its own resolution.
    bool fullscreen = false;
    bool resizable = true;
    /// Wait for the display's refresh on every swap (60 frames a second on most screens).
    bool vsync = true;
    /// Text of the title bar (the app names itself).
    std::string title;
};

/// The SDL2 window with its OpenGL ES 3.0 context, current on the thread that opened it.
/// Initialises SDL's video (and event) subsystem on open and quits it on close.
class Window {
  public:
    /// Opens the window and its context; null with `error` filled when either fails.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in screen coordinates (what mouse positions are measured in).
    glm::ivec2 size() const;
    /// Size of the drawable, pixels (larger than `size` on high-density screens).
    glm::ivec2 drawableSize() const;
    /// True when swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }
    /// The GL version string of the context.
    std::string glVersion() const;

    /// Shows the frame drawn since the last swap.
    void Swap();

    /// The SDL window, for the platform layer's own use.
    SDL_Window* sdl() const { return window_; }

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace tf
