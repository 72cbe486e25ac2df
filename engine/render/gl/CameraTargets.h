#pragma once

#include <map>
#include <memory>
#include <string>

namespace tf {

class OffscreenTarget;
class Scene;
class TextureCache;
class WorldRenderer;

/// Draws the cameras that render into a picture (Camera::targetTexture, "render:NAME") each
/// into a colour + depth framebuffer of its own, at the camera's targetSize, with the camera's
/// backgroundColor where the sky would be, and hands the result to the texture cache under that
/// name, so a RawImage of that texture shows it. Only active, enabled cameras are drawn; a
/// picture keeps its last frame while its camera is off.
class CameraTargets {
  public:
    /// Needs a current GL context for as long as it lives.
    CameraTargets(WorldRenderer& world, TextureCache& textures);
    ~CameraTargets();
    CameraTargets(const CameraTargets&) = delete;
    CameraTargets& operator=(const CameraTargets&) = delete;

    /// Draws every active, enabled target camera of `scene`; returns how many it drew. Leaves the
    /// default framebuffer bound.
    int Draw(Scene& scene);
    /// The GL texture that shows `name`'s picture, or 0 before its camera was first drawn.
    unsigned TextureOf(const std::string& name) const;

  private:
    struct Target;
    WorldRenderer& world_;
    TextureCache& textures_;
    std::map<std::string, std::unique_ptr<Target>> targets_;
};

}  // namespace tf
