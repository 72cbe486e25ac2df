#pragma once

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace tf {
class GameObject;
class MeshRenderer;
}  // namespace tf

/// One tile of the board: a block whose top can show a picture, with a hint marker; it sinks and
/// rises on the board's orders.
class CubeObject : public tf::Component {
  public:
    /// The top surface that carries the picture; hidden while the tile is blank.
    tf::GameObject* surfaceObject = nullptr;
    /// The surface's renderer; the picture goes on its first material.
    tf::MeshRenderer* surfaceTextureObject = nullptr;
    /// Index of the picture shown in the board's picture list, or -10 when blank.
    int id = -10;
    /// Sinking speed, world units per second; rising runs at 1.5 times this.
    float speedMove = 6.0f;
    /// The marker that points out a target tile on the first levels.
    tf::GameObject* hint = nullptr;
    /// The thin trigger on the top face that feels the player's touch. Only the tutorial's win
    /// reads it, so on every other level it is off: every character stands in one, and the
    /// physics would weigh each of those overlaps every step for nobody.
    tf::GameObject* topSensor = nullptr;

    void SetCurrentPosition(const glm::vec3& position);
    void SetTextureSurface(const tf::TextureRef& texture, int id);
    void SetActiveSurface(bool active);
    void ShowHint(bool active);
    /// Turns the top face's touch sensor on (the tutorial) or off (every other level).
    void SenseTouches(bool active);
    void MoveDown(int targetId);
    void MoveUp();
    void ResetImmediate();

    /// True while the picture surface is shown.
    bool surfaceShown() const;
    bool isMovingDown() const { return moveDown; }
    bool isMovingUp() const { return moveUp; }
    const glm::vec3& restPosition() const { return currentPosition; }
    const glm::vec3& sunkPosition() const { return downPosition; }

  protected:
    void Start() override;
    void Update() override;

  private:
    bool moveDown = false;
    bool moveUp = false;
    glm::vec3 currentPosition{0.0f};
    glm::vec3 downPosition{0.0f};
};
