/*
 * Opening goes in a fixed order: SDL's video subsystem, the context attributes, the window, the
 * OpenGL ES context, then vsync. Each step needs the one before it, and a failure at any of the
 * checked ones is logged and returned as a null pointer with the reason. The finished object owns
 * the window and the context, and its destructor takes them down in reverse. The size queries and
 * Swap work on that same window.
 */
#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <string_view>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace tf {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [error](const std::string& what) {
        // SDL's error text is copied at once, before the cleanup that follows a failed return can
        // change it.
        const std::string line = what + ": " + SDL_GetError();
        Log::Error(line);
        if (error) *error = line;
        return std::unique_ptr<Window>();
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("could not start SDL video");
    // With no display SDL falls back to drawing offscreen, where nobody sees the window: only a
    // run that asks for that (scripted pictures, tests) gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && std::string_view(driver) == "offscreen" && !(asked && *asked)) {
        // No Window object exists yet to undo the start, so it is undone here. The message is set
        // afterwards because fail reads it back through SDL_GetError.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetError("%s",
                     "there is no display to show the game on (no X or Wayland session). To run it "
                     "without one, set SDL_VIDEODRIVER=offscreen and take pictures with --screenshot "
                     "SECONDS:FILE.png and --quit-after SECONDS");
        return fail("no window");
    }

    // The same context phones have: OpenGL ES 3.0.
    SDL_GL_ResetAttributes();
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The platform has the last word on the flags and may change what the options asked for.
    flags = platform::WindowFlags(flags);
    // From here on every early return destroys this object, whose destructor also balances the
    // SDL_InitSubSystem call above.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    // On failure `w` closes what was opened.
    if (!w->window_) return fail("could not open the window");
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail("could not make an OpenGL ES 3.0 context");
    if (SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_)) != 0)
        return fail("could not make the OpenGL ES context current");
    // Vsync where the driver has it; without it the loop paces itself.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    Log::Info("Window " + std::to_string(options.width) + "x" + std::to_string(options.height) + ", " +
              w->glVersion() + (w->vsync_ ? ", vsync" : ", no vsync"));
    return w;
}

Window::~Window() {
    // The context goes before its window, and both before the video subsystem. Either may be null
    // after a failed Open.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    // Screen coordinates, as mouse events use them; on a high-density display drawableSize can be
    // larger.
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

std::string Window::glVersion() const {
    // Needs a current context, which Open has made by the time it logs this; a null answer gets a
    // readable substitute, since a string cannot be built from null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "unknown GL";
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace tf
