/*
 * Moves one tile between its rest point on the board and a point 7 units below it.
 * SetCurrentPosition has to come first, because both end points are derived there. MoveDown and
 * MoveUp only raise a flag; Update does the travelling frame by frame and clears the flag on
 * arrival. A tile that has sunk deactivates its own object, so MoveUp and ResetImmediate both
 * activate it again.
 */
#include "game/board/CubeObject.h"

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"

namespace {
/// How close to its end point a moving tile snaps there, world units.
constexpr float kArrivalDistance = 0.2f;
/// How far a wrong tile sinks, world units.
constexpr float kSinkDepth = 7.0f;
}  // namespace

void CubeObject::Start() {
    SetActiveSurface(false);
}

void CubeObject::SetCurrentPosition(const glm::vec3& position) {
    currentPosition = position;
    // A rest height of -0.5 gives a sunk height of -7.5.
    downPosition = position - kSinkDepth * glm::vec3(0.0f, 1.0f, 0.0f);
}

void CubeObject::SetTextureSurface(const tf::TextureRef& texture, int newId) {
    // The id is stored before the texture test, so a null texture with id -10 both hides the
    // surface and marks the tile blank.
    id = newId;
    if (!texture) {
        tf::Log::Info("texture is null: " + gameObject().name());
        SetActiveSurface(false);
        return;
    }
    if (surfaceTextureObject) surfaceTextureObject->material().mainTexture = texture;
    SetActiveSurface(true);
}

void CubeObject::SetActiveSurface(bool active) {
    if (surfaceObject) surfaceObject->SetActive(active);
}

void CubeObject::ShowHint(bool active) {
    if (hint) hint->SetActive(active);
}

void CubeObject::SenseTouches(bool active) {
    if (topSensor) topSensor->SetActive(active);
}

void CubeObject::MoveDown(int targetId) {
    // Below level 2 tiles sink even after the game has ended. From level 2 on the end of the game
    // holds them in place, and a missing manager counts as a game still running.
    bool allowed = Utils::pLevel() < 2;
    if (!allowed) {
        const GameManager* manager = GameManager::Instance();
        allowed = !manager || !manager->IsEndGame();
    }
    // A blank tile's -10 differs from every picture index, so blank tiles sink along with the
    // wrong pictures.
    if (allowed && targetId != id) moveDown = true;
}

void CubeObject::MoveUp() {
    ShowHint(false);
    gameObject().SetActive(true);
    moveUp = true;
    SetActiveSurface(false);
}

void CubeObject::ResetImmediate() {
    moveDown = false;
    moveUp = false;
    SetActiveSurface(false);
    ShowHint(false);
    // At rest means standing on the board, so a sunken tile comes back too.
    gameObject().SetActive(true);
    transform().SetLocalPosition(currentPosition);
}

void CubeObject::Update() {
    const float dt = scene().clock().deltaTime();
    tf::Transform& t = transform();
    if (moveDown) {
        // The arrival test comes before the move: a tile snaps in the frame after it came close.
        if (glm::distance(t.localPosition(), downPosition) <= kArrivalDistance) {
            t.SetLocalPosition(downPosition);
            moveDown = false;
            gameObject().SetActive(false);
        }
        t.SetLocalPosition(tf::MoveTowards(t.localPosition(), downPosition, speedMove * dt));
    }
    if (moveUp) {
        if (glm::distance(t.localPosition(), currentPosition) <= kArrivalDistance) {
            t.SetLocalPosition(currentPosition);
            moveUp = false;
            // Each tile reports its own arrival, so one rise of a full 3 x 3 board makes this call
            // nine times.
            if (GameManager* manager = GameManager::Instance()) manager->ResetCountDownGround();
        }
        // At the default speed this is 9 units per second: the 7 units up take about 0.8 s,
        // against 1.2 s down.
        t.SetLocalPosition(tf::MoveTowards(t.localPosition(), currentPosition, 1.5f * speedMove * dt));
    }
}

bool CubeObject::surfaceShown() const {
    return surfaceObject && surfaceObject->activeSelf();
}
