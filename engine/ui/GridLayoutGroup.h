#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/TextAnchor.h"

namespace tf {

class RectTransform;

/// Lays out the active children of its object in a grid of equal cells: each child gets its
/// anchors at the parent's upper-left corner, the cell size and its cell's position. It lays out
/// when enabled, at `LayoutNow`, and after each frame's updates when a child came, went,
/// changed its active flag, or a field or the own size changed.
class GridLayoutGroup : public Component {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    /// Space kept free inside the edges, reference pixels.
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        bool operator==(const Padding&) const = default;
    };

    Padding padding;
    /// Size of every cell, reference pixels.
    glm::vec2 cellSize{100.0f, 100.0f};
    /// Gap between cells, reference pixels.
    glm::vec2 spacing{0.0f};
    /// The corner the first child goes in.
    Corner startCorner = Corner::UpperLeft;
    /// Which way the children fill a line before the next line starts.
    Axis startAxis = Axis::Horizontal;
    /// Where the block of cells sits when it is smaller than the space inside the padding.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    /// Flexible fits as many columns (rows for a vertical start axis) as the width (height) holds.
    Constraint constraint = Constraint::Flexible;
    /// Columns or rows for the fixed constraints, at least 1.
    int constraintCount = 2;

    /// Lays the children out now.
    void LayoutNow();

  protected:
    void OnEnable() override { LayoutNow(); }
    void LateUpdate() override;

  private:
    struct Inputs {
        Padding padding;
        glm::vec2 cellSize, spacing, size;
        Corner startCorner;
        Axis startAxis;
        TextAnchor childAlignment;
        Constraint constraint;
        int constraintCount;
        std::vector<RectTransform*> children;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;

    Inputs laidOut_{};
};

}  // namespace tf
