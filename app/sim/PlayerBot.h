#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class CubeObject;
struct GameplayRefs;

/// A player that plays with a finger on the joystick and only looks at what a player sees: the
/// target picture on the arena's header, the pictures on the tiles, where the characters stand.
/// Each frame it decides where to go and queues pointer events for the next frame.
class PlayerBot : public tf::Component {
  public:
    /// Where the finger goes down, screen pixels (inside the joystick's area).
    glm::vec2 pressPoint{540.0f, 560.0f};
    /// The ring's radius on screen, pixels (the knob reaches full deflection there).
    float ringRadius = 180.0f;
    /// Close enough to a tile's centre to stop, world units.
    float arriveDistance = 0.25f;
    /// How far ahead full speed starts; nearer goals get a gentler push, world units.
    float slowDownDistance = 1.2f;
    /// Runs to a tile that does not show the target, to lose on purpose (the lose screen's path).
    bool aimWrong = false;

    void Bind(const GameplayRefs& refs);
    /// The finger comes up off the joystick; the next Update puts it down again (a tap to play).
    void Lift();

  protected:
    void Update() override;

  private:
    /// The tile to stand on now, or null to hold still.
    CubeObject* ChooseGoal(const glm::vec3& me);
    /// A rival standing on `tile` other than the player, whose position is returned in `rival`.
    bool RivalOn(const CubeObject& tile, glm::vec3& rival) const;
    void Steer(const glm::vec2& input);

    const GameplayRefs* refs_ = nullptr;
    tf::Handle<CubeObject> goal_;
    bool pressed_ = false;
    glm::vec2 lastInput_{0.0f};
    glm::vec2 finger_{0.0f};  // where the finger is, screen pixels
};
