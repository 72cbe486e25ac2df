/*
 * Gives tests a hidden SDL window with a GLES 3 context and a fixed-size framebuffer, and copies
 * what was drawn there back to memory. Open() comes first and leaves the framebuffer bound; Bind()
 * makes it the draw target again. Read() fills pixels_, and At() and TopRowFirst() look only at
 * that copy, so they show the frame as of the last Read().
 */
#pragma once

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/glm.hpp>
#include <vector>

// An offscreen GLES 3 context (SDL's offscreen driver, no X server) with a colour + depth
// framebuffer to draw the world into and read back.
class WorldGlContext {
  public:
    bool Open(int width, int height) {
        // The last argument 0 keeps a driver already set in the environment. SDL picks its video
        // driver during init, so this has to come first.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // SDL applies these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow("world", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return false;
        SDL_GL_MakeCurrent(window_, context_);
        width_ = width;
        height_ = height;
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void Close() {
        // Non-zero only once Open() had a context, and the GL objects must go while that context
        // still exists.
        if (framebuffer_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(2, buffers_);
            framebuffer_ = 0;
        }
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    glm::ivec2 size() const { return {width_, height_}; }

    // RGBA, bottom row first (GL's order).
    const std::vector<unsigned char>& Read() {
        pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        // The next Read() overwrites this buffer, so a caller comparing two frames must copy the
        // first.
        return pixels_;
    }
    // Colour at (x, y) with y counted up from the bottom, 0..1; Read() first.
    glm::vec4 At(int x, int y) const {
        // A point off the picture gives the nearest edge pixel: at width 256, x = 300 reads column
        // 255.
        x = glm::clamp(x, 0, width_ - 1);
        y = glm::clamp(y, 0, height_ - 1);
        // Four bytes a pixel, rows without padding: at width 256, (2, 1) starts at byte (256 + 2)
        // * 4 = 1032.
        const unsigned char* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    // The read pixels top row first, as PNG files want them.
    std::vector<unsigned char> TopRowFirst() const {
        std::vector<unsigned char> out(pixels_.size());
        const size_t row = static_cast<size_t>(width_) * 4;
        // At height 256, output row 0 comes from stored row 255.
        for (int y = 0; y < height_; ++y)
            std::copy_n(&pixels_[static_cast<size_t>(height_ - 1 - y) * row], row,
                        &out[static_cast<size_t>(y) * row]);
        return out;
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint buffers_[2] = {0, 0};
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
};
