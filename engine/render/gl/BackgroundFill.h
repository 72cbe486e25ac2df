#pragma once

#include <glm/glm.hpp>
#include <memory>

namespace tf {

/// Paints one colour over every pixel of the bound framebuffer that nothing solid was drawn on
/// (its depth is still the cleared far value), turning the world's sky into a flat or
/// transparent background. Made and used with a GL context current.
class BackgroundFill {
  public:
    BackgroundFill();
    ~BackgroundFill();
    BackgroundFill(const BackgroundFill&) = delete;
    BackgroundFill& operator=(const BackgroundFill&) = delete;

    /// Paints `premultiplied` (RGBA 0..1) into the bound framebuffer's background. It needs a
    /// depth buffer; blending, culling and the depth buffer's contents are left as they were.
    void Draw(glm::vec4 premultiplied);
    /// False when the shader failed to build (the error is in the log); Draw then does nothing.
    bool valid() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
