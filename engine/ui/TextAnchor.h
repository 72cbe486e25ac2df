#pragma once

namespace tf {

/// Where content sits inside a rectangle: text inside its label, cells inside a grid.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace tf
