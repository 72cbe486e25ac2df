#pragma once

namespace tf {

/// Easing curves: how a tween's progress 0..1 in time maps to progress 0..1 in value.
/// The Back and Elastic curves overshoot outside 0..1; every curve maps 0 to 0 and 1 to 1.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The curve every tween uses unless it sets another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Value of `ease` at time progress `t` (0..1; clamped to it).
float EaseValue(Ease ease, float t);

}  // namespace tf
