/*
 * Places child rectangles in a grid and remembers the inputs it used. LateUpdate gathers the
 * inputs afresh and calls LayoutNow only when they differ from that snapshot. LayoutNow settles
 * the cells per line, then the columns and rows, then the aligned block's origin, and finally each
 * child's cell.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tf {

GridLayoutGroup::Inputs GridLayoutGroup::CurrentInputs() const {
    // The values follow the member order of Inputs; size and children start empty and are filled
    // in below.
    Inputs in{padding,   cellSize,       spacing,    glm::vec2(0.0f), startCorner,
              startAxis, childAlignment, constraint, constraintCount, {}};
    if (const RectTransform* rt = GetComponent<RectTransform>()) in.size = rt->rect().size();
    for (Transform* child : transform().children())
        if (child->gameObject().activeSelf())
            if (auto* c = child->gameObject().GetComponent<RectTransform>()) in.children.push_back(c);
    return in;
}

// The snapshot holds child pointers in order, so a reordering also triggers a layout. A child's
// own position and size are not in it, so moving a child by hand does not.
void GridLayoutGroup::LateUpdate() {
    if (!(CurrentInputs() == laidOut_)) LayoutNow();
}

void GridLayoutGroup::LayoutNow() {
    laidOut_ = CurrentInputs();
    const Inputs& in = laidOut_;
    const int n = static_cast<int>(in.children.size());
    if (n == 0) return;

    const glm::vec2 step = in.cellSize + in.spacing;
    const glm::vec2 inner{in.size.x - in.padding.left - in.padding.right,
                          in.size.y - in.padding.top - in.padding.bottom};
    // A line of n cells has n - 1 gaps, so adding one gap to the space lets it divide evenly: 320
    // wide with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding error
    // from losing a cell that fits exactly.
    const auto fit = [](float space, float cell, float gap) {
        return cell + gap > 0.0f
                   ? std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))))
                   : 1;
    };
    // Cells along the start axis per line, then the number of lines.
    int perLine;
    const bool horizontal = in.startAxis == Axis::Horizontal;
    if (in.constraint == Constraint::FixedColumnCount)
        perLine = horizontal ? std::max(1, in.constraintCount)
                             : (n + std::max(1, in.constraintCount) - 1) / std::max(1, in.constraintCount);
    else if (in.constraint == Constraint::FixedRowCount)
        perLine = horizontal ? (n + std::max(1, in.constraintCount) - 1) / std::max(1, in.constraintCount)
                             : std::max(1, in.constraintCount);
    else
        perLine = horizontal ? fit(inner.x, in.cellSize.x, in.spacing.x)
                             : fit(inner.y, in.cellSize.y, in.spacing.y);
    // Limits a line to the children there are, so three children under five fixed columns are
    // aligned as a block of three. The early return for n == 0 keeps this range valid.
    perLine = std::clamp(perLine, 1, n);
    const int lines = (n + perLine - 1) / perLine;
    const int columns = horizontal ? perLine : lines;
    const int rows = horizontal ? lines : perLine;

    const glm::vec2 block{columns * in.cellSize.x + (columns - 1) * in.spacing.x,
                          rows * in.cellSize.y + (rows - 1) * in.spacing.y};
    // Relies on the anchors being numbered row by row, three to a row: value 5 gives x 1.0 and y
    // 0.5.
    const int align = static_cast<int>(in.childAlignment);
    const glm::vec2 alignment{(align % 3) * 0.5f, (align / 3) * 0.5f};  // x from the left, y from the top
    const glm::vec2 start{in.padding.left + (inner.x - block.x) * alignment.x,
                          in.padding.top + (inner.y - block.y) * alignment.y};
    const bool fromRight = in.startCorner == Corner::UpperRight || in.startCorner == Corner::LowerRight;
    const bool fromBottom = in.startCorner == Corner::LowerLeft || in.startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int column = horizontal ? i % perLine : i / perLine;
        int row = horizontal ? i / perLine : i % perLine;
        if (fromRight) column = columns - 1 - column;
        if (fromBottom) row = rows - 1 - row;
        RectTransform& child = *in.children[i];
        // The cell's upper-left corner, measured from the parent's upper-left corner (y down).
        const glm::vec2 corner{start.x + column * step.x, start.y + row * step.y};
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta(in.cellSize);
        // Anchored positions run y up and refer to the pivot, hence the sign change and the pivot
        // offset. A corner at (110, 0) with cells of 100 and a central pivot gives (160, -50).
        const glm::vec2 pivot = child.pivot();
        child.SetAnchoredPosition(
            {corner.x + pivot.x * in.cellSize.x, -corner.y - (1.0f - pivot.y) * in.cellSize.y});
    }
}

}  // namespace tf
