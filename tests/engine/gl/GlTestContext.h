/*
 * Gives a test a current GLES3 context without a visible window, and reads back what was drawn.
 * The constructor stops at the first step that fails and leaves ok() false, so a test checks ok()
 * before it makes GL calls. Clear and Read bind the framebuffer themselves, so they work after
 * other code has bound another.
 */
#pragma once

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <vector>

// A hidden GLES3 window on SDL's offscreen driver and a framebuffer of a given size to draw into.
class GlTestContext {
  public:
    GlTestContext(int width, int height) : width_(width), height_(height) {
        // This must come before SDL_Init, which picks the video driver. The final 0 keeps a driver
        // already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        // SDL uses these attributes when it creates the window and context, so they are set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return;
        SDL_GL_MakeCurrent(window_, context_);
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~GlTestContext() {
        // The GL objects go while their context still exists, and the context goes before its
        // window. After a failed setup only what was made is released.
        if (context_) {
            glDeleteRenderbuffers(1, &color_);
            glDeleteFramebuffers(1, &fbo_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // A copy would hold the same handles and release them a second time.
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return ok_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void Clear(float r = 0, float g = 0, float b = 0, float a = 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The framebuffer's pixels, RGBA, top row first.
    std::vector<unsigned char> Read() const {
        std::vector<unsigned char> rows(static_cast<size_t>(width_) * height_ * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<unsigned char> out(rows.size());
        const size_t stride = static_cast<size_t>(width_) * 4;
        // GL returns the bottom row first, so the rows are turned over: with a height of 3, output
        // row 0 comes from row 2.
        for (int y = 0; y < height_; ++y)
            std::copy_n(&rows[(height_ - 1 - y) * stride], stride, &out[y * stride]);
        return out;
    }

  private:
    int width_, height_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0, color_ = 0;
    bool ok_ = false;
};

// The RGBA of pixel (x, y), y counted from the top.
inline const unsigned char* PixelAt(const std::vector<unsigned char>& rgba, int width, int x, int y) {
    // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Nothing checks the range, so x
    // and y must lie inside the picture.
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
}
