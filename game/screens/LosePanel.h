#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/TweenRef.h"

namespace tf {
class RectTransform;
class Text;
}  // namespace tf

/// The screen after the player fell: the lose sound, the level caption, its elements bouncing in,
/// and a retry that restarts the same level. A loss changes no saved value.
class LosePanel : public tf::Component {
  public:
    /// "LEVEL " and the number of the level that was lost.
    tf::Text* textLose = nullptr;
    /// The elements that pop in when the screen opens.
    std::vector<tf::RectTransform*> rectsToScale;
    /// The running pop-in; replaced at every opening.
    tf::SequenceRef startSequence;

    /// Seconds of the pop-in.
    static constexpr float kPopSeconds = 0.3f;

    /// The retry button: the level is set up again.
    void ResetLevel();

  protected:
    void OnEnable() override;
};
