#pragma once

#include <cstddef>
#include <vector>

namespace tf {
class Camera;
class GameObject;
class Scene;
}  // namespace tf

/// A small stage of the things play draws that the menu does not, drawn once out of sight while the
/// loading screen shows: see-through pieces and pictures on tiles in a figure's shadow and out of
/// it. The software rasteriser makes a program for each way of drawing the first time it is used,
/// which took 10-20 ms at the first countdown; made here, the countdown starts smoothly. Each
/// piece is drawn alone from each view, one at a time, so no frame of the loading screen waits for
/// more than one such program.
struct WarmUpStage {
    /// The stage seen close up, where the shadows take two taps, from afar, where they take one,
    /// and through a narrow view, where each 2x2 block of pixels shares one.
    tf::Camera* nearView = nullptr;
    tf::Camera* farView = nullptr;
    tf::Camera* narrowView = nullptr;
    /// The pieces drawn one at a time; the figure's head that shades them stays.
    std::vector<tf::GameObject*> pieces;

    /// Width and height of the area of the window the stage is drawn in, pixels.
    static constexpr int kViewPixels = 128;

    /// Builds the stage in `scene` (an empty scene of its own).
    static WarmUpStage Build(tf::Scene& scene);
    /// Leaves the next piece alone in view and gives the view to draw it from: every piece from
    /// close up, then every piece from afar, then through the narrow view; null after the last.
    const tf::Camera* Next();

  private:
    std::size_t next_ = 0;
};
