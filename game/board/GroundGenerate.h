#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/board/LevelData.h"
#include "game/core/Singleton.h"

namespace tf {
class Transform;
}
class CubeObject;

/// Builds the square board of a level and, each round, decides which tiles show which pictures
/// and which picture is the target.
class GroundGenerate : public Singleton<GroundGenerate> {
  public:
    /// World height at which the board is built; characters drop from startY + 4.
    float startY = -0.25f;
    /// The tile copied for every cell; its root carries a CubeObject.
    tf::Template cubePrefab;
    /// Shift that places the grid around the generator; computed at each build.
    glm::vec3 offset{0.0f};
    /// Tile edge and the gap between neighbours, world units.
    float size = 1.8f;
    float padding = 0.2f;
    int W = 0;
    int H = 0;
    /// The tiles, row by row: row i, column j at i * W + j. A tile destroyed elsewhere tests false
    /// and is skipped, never touched.
    std::vector<tf::Handle<CubeObject>> cubeObjects;
    /// The emoji pictures; a picture's id is its index here. At least 5.
    std::vector<tf::TextureRef> listTextures;
    int idTarget = 0;
    LevelData level;
    int soOHienThi = 0;
    int soODung = 0;

    void GenerateBoard(int pLevel);
    void SetTextures();
    void SetTargetEmoji();
    glm::vec3 GetRandomPositionInBoard() const;
    tf::Transform* GetRandomWrongPos(int idTarget) const;
    /// The tile whose top face `feet` stands on: the point is over the face (seen from above) and
    /// at most `footing` world units above or below it. Null over a seam, off the board, or in the
    /// air. Whether a figure stands is judged the way the physics holds it up: by its centre.
    const CubeObject* TileUnderFeet(const glm::vec3& feet, float footing) const;
    void HideAllHints();
    void ActiveCubeDown();
    void MoveUp();
    void ResetImmediate();

    /// Distance between neighbouring tile centres.
    float step() const { return size + padding; }

  protected:
    void Start() override;

  private:
    void HideTargetSurface();
    /// The tile at `index` while it exists, else null.
    CubeObject* Tile(size_t index) const;
    /// A picture other than the target for a tile that had too many targets.
    int ReplacementPicture() const;

    /// A board without pictures is reported once, not every round.
    bool warnedNoPictures_ = false;
};
