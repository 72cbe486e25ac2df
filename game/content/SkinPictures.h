#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/shop/SkinCatalog.h"

namespace tf {
class Camera;
class Scene;
}  // namespace tf

/// The skins' pictures, taken of their own figures: "skin:<name>" (the owned look, a three-quarter
/// front view of the figure on a transparent background), "skin-locked:<name>" (the same figure
/// as a dark silhouette), "skin-preview:<name>" (the owned look, larger) and "skin-ghost:<name>"
/// (the same figure pale and outlined in white, the skin still to be earned, which reads on a
/// dark scene as on a light one). Each figure stands
/// alone on a scratch stage with a camera framing it; the drawing itself is handed in, so the
/// game stays free of the renderer.
class SkinPictures {
  public:
    /// Draws `scene` from `camera` into `rgba`: `size` pixels, premultiplied RGBA, top row first,
    /// transparent where no object is; false when it cannot.
    using Capture = std::function<bool(tf::Scene& scene, const tf::Camera& camera, glm::ivec2 size,
                                       std::vector<unsigned char>& rgba)>;

    /// The picture names this makes start with one of these.
    static constexpr std::array<const char*, 4> kPrefixes{
        "skin:", "skin-locked:", "skin-preview:", "skin-ghost:"};
    /// Width and height of the button pictures and of the preview pictures, pixels.
    static constexpr int kPictureSize = 256;
    static constexpr int kPreviewSize = 512;
    /// The largest the shop's buttons (210) and the win screen's skin bar (220) show a button
    /// picture, reference pixels.
    static constexpr float kShownSize = 220.0f;

    SkinPictures(SkinCatalog catalog, Capture capture);

    /// Makes the picture named `name` into `rgba` (`width` x `height`, premultiplied, top row
    /// first). False for a name without one of kPrefixes, a skin the catalogue lacks, or a failed
    /// capture.
    bool Make(const std::string& name, int& width, int& height, std::vector<unsigned char>& rgba) const;

    /// The names of the pictures the shop's buttons and the win screen show now, for `owned`
    /// (true for a skin the player has): of every skin in the catalogue, in its order, "skin:" when
    /// owned and "skin-locked:" when not, then "skin-ghost:" of the win screen's rewards still to
    /// be earned. Each picture is made at a third of a megabyte, and shown at kShownSize on a
    /// 540x960 window its texture keeps about a quarter of that; the other look of a skin is made
    /// the first time it is shown.
    std::vector<std::string> ButtonPictureNames(const std::function<bool(const std::string&)>& owned) const;

    /// Builds in `scene` the figure of `look` at the origin and a camera framing it from the front
    /// right and a little above, with some room around it, for a picture of this width over
    /// height; returns the camera.
    static tf::Camera& BuildStage(tf::Scene& scene, const SkinLook& look, float aspect = 1.0f);
    /// Turns premultiplied RGBA pixels into the locked look: the same outline, in dark navy with a
    /// faint trace of the figure's shading.
    static void Silhouette(std::vector<unsigned char>& rgba);
    /// Turns premultiplied RGBA pixels, `size` wide and high, into the pale look of a skin still to
    /// be earned: the figure in light lavender with a trace of its shading, inside a white outline
    /// kOutline pixels wide.
    static void Ghost(std::vector<unsigned char>& rgba, int size);
    /// Width of the ghost's outline at kPictureSize, pixels.
    static constexpr int kOutline = 5;

  private:
    SkinCatalog catalog_;
    Capture capture_;
};
