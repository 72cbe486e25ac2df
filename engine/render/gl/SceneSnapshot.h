#pragma once

#include <glm/glm.hpp>
#include <memory>

namespace tf {

struct Bitmap;
class Camera;
class OffscreenTarget;
class Scene;
class WorldRenderer;

/// Takes still pictures of a scene from one of its cameras with a transparent background: the
/// world is drawn offscreen at a few times the size, the sky wiped out, and the pixels averaged
/// down into a smooth-edged premultiplied picture. Made and used with a GL context current.
class SceneSnapshot {
  public:
    explicit SceneSnapshot(WorldRenderer& world);
    ~SceneSnapshot();
    SceneSnapshot(const SceneSnapshot&) = delete;
    SceneSnapshot& operator=(const SceneSnapshot&) = delete;

    /// Samples per pixel along each axis (1..4).
    int supersample = 2;

    /// Draws `scene` from `camera` into `out` (`size` pixels, premultiplied RGBA, top row first,
    /// transparent where no object is). The GL state is left as it was found, so it may run in
    /// the middle of another renderer's frame. False when the size is empty or GL fails.
    bool Capture(Scene& scene, const Camera& camera, glm::ivec2 size, Bitmap& out);
    /// Gives back the offscreen target kept between captures (about 2 MB for the buttons'
    /// pictures), for when no more are coming soon; the next capture makes it again.
    void ReleaseTarget();

  private:
    WorldRenderer& world_;
    std::unique_ptr<OffscreenTarget> target_;
};

}  // namespace tf
