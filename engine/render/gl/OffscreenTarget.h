#pragma once

#include <glm/glm.hpp>

namespace tf {

/// A framebuffer of its own to draw into: an RGBA8 colour texture (linear filtered, no mipmaps)
/// and a 24-bit depth buffer. Made and used with a GL context current.
class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// Makes the buffers at this size, pixels, or remakes them when the size changed; false when
    /// the size is empty or GL cannot complete the framebuffer.
    bool Resize(glm::ivec2 size);
    /// Binds it for drawing and reading, with a viewport covering it.
    void Bind() const;

    /// GL framebuffer and colour texture names, 0 until Resize succeeded.
    unsigned framebuffer() const { return framebuffer_; }
    unsigned texture() const { return texture_; }
    /// Width and height, pixels.
    glm::ivec2 size() const { return size_; }

  private:
    void Release();

    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    unsigned depth_ = 0;
    glm::ivec2 size_{0};
};

}  // namespace tf
