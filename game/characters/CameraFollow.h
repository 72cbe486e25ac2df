#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "game/characters/ViewFit.h"
#include "game/core/Singleton.h"

namespace tf {
class Transform;
}

/// The camera rig: follows the player with smoothing and plays the field-of-view moves of the
/// menu, the start of play and a loss. While a round is played it keeps the whole arena in view
/// clear of the play HUD: the board between the HUD's bands above and below, the target sign in
/// the column between the HUD's top corners. It takes a short look at a rival the player knocked
/// to its death.
class CameraFollow : public Singleton<CameraFollow> {
  public:
    /// The node whose position the follow writes.
    tf::Transform* camTransform = nullptr;
    /// The rig's offset from the player, world units.
    glm::vec3 Offset{0.0f, 14.0f, -11.0f};
    /// Smoothing time of the follow, seconds.
    float SmoothTime = 0.3f;
    /// While a round is played the board and its walls stay between the play HUD's top and
    /// bottom bands (HudBands), and this share of the screen's width clear at either side, 0..1.
    float playClearSide = 0.02f;
    /// The header's sign stays in the top band's middle column (HudBands), and this share of the
    /// screen's height clear above it, 0..1.
    float signClearTop = 0.02f;
    /// How long the look at a rival's fall lasts, out and back, seconds (at most 0.6).
    float fallLookSeconds = 0.6f;
    /// How far the view goes towards the fall at the look's height: the share of the way from the
    /// view's middle to the rival, 0..1.
    float fallLookShare = 0.5f;
    /// The most the camera moves for a look, world units.
    float fallLookReach = 3.0f;

    void MenuCamera();
    void AnimationStartCam();
    void LoseCam();
    void StartFollow() { isFollow = true; }
    bool following() const { return isFollow; }
    /// A rival the player knocked died at `where`: the view goes briefly towards it and back,
    /// unless a countdown is running.
    void ShowFall(const glm::vec3& where);
    /// True while the view is away on a look at a fall.
    bool lookingAtFall() const { return lookLeft_ > 0.0f; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void StopCameraTweens();
    /// The follow's goal moved the least along and across the view that keeps the arena in view.
    glm::vec3 KeepArenaInView(const glm::vec3& goal);
    /// Where the look at a fall puts the camera now, from where the follow has it.
    glm::vec3 FallLook(float deltaTime);
    glm::vec3 velocity{0.0f};
    bool isFollow = true;
    /// The look's full move, world units, and its time left, seconds.
    glm::vec3 lookMove_{0.0f};
    float lookLeft_ = 0.0f;
    /// What the look added to the rig's position in the last frame.
    glm::vec3 lookApplied_{0.0f};
    /// The arena's fit for the view, and what it was made from: made again only when the
    /// outlines (a new board) or the view change, not every frame of a round.
    struct FitInputs {
        std::vector<glm::vec3> board, sign;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float aspect = 0.0f, nearPlane = 0.0f, clearSide = 0.0f, clearTop = 0.0f;
    };
    std::optional<ViewFit> fit_;
    FitInputs fitInputs_;
};

/// Critically damped spring smoothing of `current` towards `target` (no speed limit).
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime);
