#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"

namespace tf {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace tf

/// The full-screen card an ad plays on in the windowed game: a dark backdrop that takes every
/// press (nothing of the game below is reached through it), a white card with an "AD" badge and
/// the ad's title on a ribbon, the seconds left as a big number inside a timer ring, a line of
/// text and a round red close button, and the question a rewarded video's early close asks (keep
/// watching, or close without the reward). It sits on a root canvas of its own, drawn over every
/// other one. The card only shows what the ad network tells it; its buttons call `onClose`,
/// `onResume` and `onLeave`.
class AdCard : public tf::Component {
  public:
    /// Sorting order of the card's canvas: above every screen of the game.
    static constexpr int kSortingOrder = 1000;
    /// Time the card takes to grow in, seconds.
    static constexpr float kGrowSeconds = 0.25f;

    /// The card of `scene`, built hidden on its own canvas (sized like the scene's first root
    /// canvas) when the scene has none yet.
    static AdCard& In(tf::Scene& scene);
    /// Builds the card's canvas and widgets into `scene`, hidden.
    static AdCard& Build(tf::Scene& scene);

    /// Shows the card with `titleText` on its ribbon and `captionText` under the timer.
    void Open(const std::string& titleText, const std::string& captionText);
    /// Shows `secondsLeft` of `totalSeconds` (the number rounds up to whole seconds, the ring
    /// empties smoothly), `openSeconds` after the card opened (it grows in over kGrowSeconds), the
    /// close button while `closable`, and the close question while `asking`.
    void Show(float secondsLeft, float totalSeconds, float openSeconds, bool closable, bool asking = false);
    /// Hides the card.
    void Close();
    /// The card is up.
    bool isOpen() const;

    /// Called when the player presses the close button.
    std::function<void()> onClose;
    /// Called when the player answers the close question: keep watching, or close the video.
    std::function<void()> onResume;
    std::function<void()> onLeave;

    /// The card's parts, set by Build.
    tf::Canvas* canvas = nullptr;
    /// The full-screen backdrop that takes the presses.
    tf::Image* backdrop = nullptr;
    tf::RectTransform* card = nullptr;
    tf::Text* title = nullptr;
    /// The seconds left, whole.
    tf::Text* countdown = nullptr;
    tf::Text* caption = nullptr;
    /// Filled radially with the part of the time left.
    tf::Image* timerRing = nullptr;
    tf::Button* closeButton = nullptr;
    /// The close question and its two answers.
    tf::GameObject* closeAsk = nullptr;
    tf::Button* resumeButton = nullptr;
    tf::Button* leaveButton = nullptr;
};
