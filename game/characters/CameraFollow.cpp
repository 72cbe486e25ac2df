#include "game/characters/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelManager.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/ViewFit.h"
#include "game/content/HudBands.h"
#include "game/core/GameManager.h"

namespace {

/// Field of view of the menu close-up, degrees, and how long the move takes, seconds.
constexpr float kMenuFov = 20.0f;
constexpr float kMenuSeconds = 0.65f;
/// The widening when play starts: from the close-up to this, degrees, over seconds.
constexpr float kPlayFov = 50.0f;
constexpr float kPlaySeconds = 0.6f;
/// The pull-back on a loss: degrees, seconds, and the rig's place behind and above the player.
constexpr float kLoseFov = 70.0f;
constexpr float kLoseSeconds = 0.5f;
constexpr float kLoseBack = 6.0f;
constexpr float kLoseUp = 5.0f;

CharacterMovement* Player() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->mainCurrentCharacter.get() : nullptr;
}

GameState State() {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->state : GameState::WAIT;
}

bool RoundInPlay() {
    return RoundInPlay(State());
}

}  // namespace

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    // A critically damped spring; exp(-x) by its cubic approximation, good for the small steps of a frame.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = target + (change + temp) * decay;
    // Never run past the goal.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

void CameraFollow::Start() {
    MenuCamera();
}

void CameraFollow::StopCameraTweens() {
    if (tf::Camera* camera = tf::Camera::main()) tf::DoKill(*camera);
}

void CameraFollow::MenuCamera() {
    StopCameraTweens();
    isFollow = true;
    lookLeft_ = 0.0f;
    if (tf::Camera* camera = tf::Camera::main()) tf::DoFieldOfView(*camera, kMenuFov, kMenuSeconds);
}

void CameraFollow::AnimationStartCam() {
    StopCameraTweens();
    isFollow = true;
    if (tf::Camera* camera = tf::Camera::main()) {
        camera->fieldOfView = kMenuFov;
        tf::DoFieldOfView(*camera, kPlayFov, kPlaySeconds);
    }
}

void CameraFollow::LoseCam() {
    StopCameraTweens();
    isFollow = false;
    // The pull-back takes the rig from wherever it is, a look at a fall included.
    lookLeft_ = 0.0f;
    lookApplied_ = glm::vec3(0.0f);
    CharacterMovement* player = Player();
    if (!player) return;
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    tf::DoMove(transform(), player->transform().position() - forward * kLoseBack + up * kLoseUp,
               kLoseSeconds);
    if (tf::Camera* camera = tf::Camera::main()) tf::DoFieldOfView(*camera, kLoseFov, kLoseSeconds);
}

void CameraFollow::ShowFall(const glm::vec3& where) {
    if (!isFollow || lookLeft_ > 0.0f || fallLookSeconds <= 0.0f || State() == GameState::COUNTDOWN) return;
    const tf::Camera* camera = tf::Camera::main();
    if (!camera) return;
    // Across the view only: the camera pans towards the fall, it does not dive after it.
    const glm::vec3 forward = camera->transform().forward();
    const glm::vec3 toFall = where - camera->transform().position();
    glm::vec3 move = (toFall - forward * glm::dot(toFall, forward)) * fallLookShare;
    const float length = glm::length(move);
    if (length > fallLookReach) move *= fallLookReach / length;
    lookMove_ = move;
    lookLeft_ = fallLookSeconds;
}

glm::vec3 CameraFollow::FallLook(float deltaTime) {
    // A countdown cuts the look short: what the round asks is on the board.
    if (lookLeft_ <= 0.0f || State() == GameState::COUNTDOWN) {
        lookLeft_ = 0.0f;
        return glm::vec3(0.0f);
    }
    lookLeft_ = std::max(0.0f, lookLeft_ - deltaTime);
    if (lookLeft_ <= 0.0f) return glm::vec3(0.0f);
    // Out and back in one swell.
    const float through = 1.0f - lookLeft_ / fallLookSeconds;
    return lookMove_ * std::sin(3.14159265f * through);
}

glm::vec3 CameraFollow::KeepArenaInView(const glm::vec3& goal) {
    const tf::Camera* camera = tf::Camera::main();
    const LevelManager* levels = LevelManager::Instance();
    const HoldBoarder* frame = levels ? levels->currentHoldBoarder : nullptr;
    if (!camera || !frame) return goal;
    const glm::quat rotation = camera->transform().rotation();
    const FitInputs& was = fitInputs_;
    // Compared in place: a copy each frame would allocate each frame.
    const bool same = fit_ && was.board == frame->boardOutline && was.sign == frame->signOutline &&
                      was.rotation == rotation && was.aspect == camera->aspect &&
                      was.nearPlane == camera->nearClipPlane && was.clearSide == playClearSide &&
                      was.clearTop == signClearTop;
    if (!same) {
        fitInputs_ = FitInputs{frame->boardOutline,   frame->signOutline, rotation,    camera->aspect,
                               camera->nearClipPlane, playClearSide,      signClearTop};
        // The HUD keeps to the corners of its top band and to its bottom band: the board goes
        // between the bands, the sign into the column between the corners, below the screen's top
        // edge.
        const ViewFit::Group groups[] = {
            {fitInputs_.board, ViewFit::Band{HudBands::top, HudBands::bottom, playClearSide}},
            {fitInputs_.sign,
             ViewFit::Band{signClearTop, HudBands::bottom, 0.5f * (1.0f - HudBands::signColumn)}},
        };
        // Fitted for the view the widening ends on.
        fit_.emplace(groups, fitInputs_.rotation, kPlayFov, fitInputs_.aspect, fitInputs_.nearPlane);
    }
    // The camera may sit off the rig's own place.
    const glm::vec3 cameraOffset = camera->transform().position() - transform().position();
    return fit_->Keep(goal + cameraOffset) - cameraOffset;
}

void CameraFollow::LateUpdate() {
    if (!isFollow) return;
    CharacterMovement* player = Player();
    if (!player) return;
    glm::vec3 goal = player->transform().position() + Offset;
    if (RoundInPlay()) goal = KeepArenaInView(goal);
    const float deltaTime = scene().clock().deltaTime();
    // The follow smooths the rig's own place less what the look at a fall added to it.
    const glm::vec3 from = transform().position() - lookApplied_;
    const glm::vec3 next = SmoothDamp(from, goal, velocity, SmoothTime, deltaTime);
    lookApplied_ = FallLook(deltaTime);
    if (camTransform) camTransform->SetPosition(next + lookApplied_);
}
