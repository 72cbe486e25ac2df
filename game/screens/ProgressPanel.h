#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace tf {
class Image;
}

/// The level progress strip of the menu: a point per level of the five-level cycle, ending in a
/// boss picture; the points reached are coloured, a line fills up to the current point, and the
/// current point pulses. Rebuilt from Utils::LevelProgress() every time it is shown.
class ProgressPanel : public tf::Component {
  public:
    /// The points, first level of the cycle first (at least two).
    std::vector<tf::Image*> progressPoints;
    /// The boss picture at the end; the logic leaves it alone.
    tf::Image* imageBoss = nullptr;
    /// The line between the points, filled up to the current one (0..1).
    tf::Image* progressFilled = nullptr;
    /// Tints of the points not reached yet and of those reached (the current one included).
    glm::vec4 deactiveColor{0.75f, 0.77f, 0.85f, 1.0f};
    glm::vec4 activeColor{1.0f, 0.79f, 0.24f, 1.0f};

    /// Scale the current point pulses to, and the seconds of one half of a pulse.
    static constexpr float kPulseScale = 1.3f;
    static constexpr float kPulseSeconds = 0.5f;

    /// Colours, fill and pulse from Utils::LevelProgress(); runs whenever the strip is shown.
    void Init();

    /// The current point, counted from 1, for tests.
    int currentPoint() const { return indexProgressPoint; }

  protected:
    void OnEnable() override;

  private:
    int indexProgressPoint = 1;
};
