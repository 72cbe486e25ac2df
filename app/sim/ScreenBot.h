#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace tf {
class GameObject;
}  // namespace tf
class MessagePopup;
struct GameplayRefs;

/// A player's finger on the screens after a level. On the win screen it lets the skin bar run,
/// claims the spin wheel's coins for an ad when told to, claims or declines an offered skin,
/// closes message popups and presses next; on the lose screen it presses retry. Every press is a
/// tap on the button's place on the screen, given only when the button is the topmost thing there
/// and usable, so it lands the way a finger's would. It writes down what it pressed.
class ScreenBot : public tf::Component {
  public:
    /// Time to look at a screen or popup before the first press, seconds (pop-ins end sooner).
    float settleSeconds = 0.6f;
    /// Time on the win screen before anything is pressed, seconds: the skin bar fills and offers
    /// its skin in 1.4 s, and the wheel's pointer has entered a zone.
    float winLookSeconds = 2.0f;

    void Bind(const GameplayRefs& refs);
    /// Watches for the screens of one level's end; `spinWheel` and `claimSkin` say what to press
    /// if the level was won.
    void Begin(bool spinWheel, bool claimSkin);
    /// The screens were left: the level is set up again and waits for the tap to play.
    bool done() const { return phase_ == Phase::Done; }
    /// What was pressed, in order, e.g. "wheel+270 > next", "claim > ok > next", "retry".
    const std::string& path() const { return path_; }

  protected:
    void Update() override;

  private:
    enum class Phase { Idle, Waiting, Win, Lose, Leaving, Done };
    /// What the last press is waiting for.
    enum class Await { Nothing, WheelAd, SkinAd };

    void OnWin(float now);
    void OnLose(float now);
    /// An open popup, if any: the win screen's own notice or the shared message popup.
    MessagePopup* OpenPopup() const;
    /// Taps the centre of `button`'s rectangle if the button is shown, usable and on top there.
    bool Tap(tf::GameObject* button);
    /// The ad asked for by the last press has ended (paid or failed).
    bool AdOver() const;
    void Note(const std::string& step);
    /// Waits `settleSeconds` after something new showed before the next press.
    bool Settled(float now) const { return now - shownAt_ >= settleSeconds; }

    const GameplayRefs* refs_ = nullptr;
    Phase phase_ = Phase::Idle;
    Await await_ = Await::Nothing;
    bool spinWheel_ = false;
    bool claimSkin_ = false;
    bool wheelTried_ = false;
    bool skinTried_ = false;
    float screenAt_ = 0.0f;  // engine seconds the screen showed
    float shownAt_ = 0.0f;   // engine seconds of the last change to wait after
    int framesSinceTap_ = 0;
    const void* lastShown_ = nullptr;  // the panel or popup last seen on top
    /// The popup whose button was pressed; pressed once, while it closes.
    const MessagePopup* tappedPopup_ = nullptr;
    std::string path_;
};
