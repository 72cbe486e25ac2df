#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace tf {

/// One layer of a drawn UI shape: a rounded box (or a rounded triangle) shaded by its distance,
/// crisp at any size. Sizes are screen pixels, measured from the element's centre, y up.
struct ShapeLayer {
    enum class Form {
        /// A box with rounded corners; a radius of half its height makes a pill, of its half
        /// size a circle.
        RoundedBox,
        /// An upright triangle with its tip on the top edge (corners rounded by the radius).
        Triangle,
    };
    Form form = Form::RoundedBox;
    /// Centre, screen pixels from the element's centre.
    glm::vec2 offset{0.0f};
    /// Half width and height, screen pixels.
    glm::vec2 half{0.0f};
    /// Corner radius, screen pixels (at most the smaller half size).
    float radius = 0.0f;
    /// Thickness of an outline, screen pixels; 0 fills the shape.
    float border = 0.0f;
    /// Width of a soft edge (shadows, glows), screen pixels; 0 is crisp.
    float softness = 0.0f;
    /// Colour, straight RGBA 0..1.
    glm::vec4 color{1.0f};
    /// An Image's fill amount cuts this layer (a drop shadow under the fill is not cut).
    bool followsFill = true;
};

/// Where a named shape is drawn: the element's rectangle on screen and its colour.
struct ShapeFrame {
    /// Half width and height of the rectangle, screen pixels.
    glm::vec2 half{0.0f};
    /// Screen pixels per reference pixel.
    float scale = 1.0f;
    /// The Image's colour with any button tint, straight RGBA 0..1.
    glm::vec4 color{1.0f};
};

/// The named shapes an Image's sprite can be ("ui:button"): each a list of layers made for the
/// element it is drawn in. The engine names none; the game adds the ones its screens use.
class UiShapes {
  public:
    /// Adds the layers of one shape, back to front, for a frame.
    using Builder = std::function<void(const ShapeFrame& frame, std::vector<ShapeLayer>& layers)>;

    /// Makes `name` (the whole sprite name) a shape, replacing one of that name; an empty builder
    /// removes it.
    void Add(const std::string& name, Builder build);
    /// True when `name` is a shape.
    bool Has(const std::string& name) const;
    /// Appends the layers of shape `name` in `frame`; false (and nothing appended) when there is
    /// no such shape.
    bool Build(const std::string& name, const ShapeFrame& frame, std::vector<ShapeLayer>& layers) const;
    /// Number of shapes.
    std::size_t size() const { return builders_.size(); }

  private:
    std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace tf
