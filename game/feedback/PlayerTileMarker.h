#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tf {
class GameObject;
class MeshRenderer;
}  // namespace tf
class CubeObject;
struct SkinCatalog;

/// The ring that shows the player which tile they stand on: it lies on the top face of the tile
/// under the player's centre, in the worn skin's accent colour, and hides whenever the player
/// stands on no tile: dropping in, falling, dead, or between tiles. Whether the player stands is
/// judged the same way as the physics does: by the centre over a tile's top face.
class PlayerTileMarker : public tf::Component {
  public:
    /// The ring's object (a child of this one); shown only while the player stands on a tile.
    tf::GameObject* ring = nullptr;
    /// The part of the ring that takes the worn skin's colour.
    tf::MeshRenderer* tint = nullptr;
    /// The skins' looks.
    const SkinCatalog* catalog = nullptr;
    /// Height of the ring above the tile's top face, world units.
    float lift = 0.03f;
    /// How far the player's soles may be above or below a tile's top face while standing on it,
    /// world units: a little more than a figure sags into a seam, far less than a fall's first
    /// tenth of a second.
    float footing = 0.25f;

    /// The tile the ring marks now, or null while it is hidden.
    const CubeObject* markedTile() const { return marked_.get(); }

  protected:
    void LateUpdate() override;

  private:
    /// The tile whose top face the player stands on, or null.
    const CubeObject* TileUnderPlayer() const;
    void TakeSkinColour();

    tf::Handle<const CubeObject> marked_;
    std::string colouredFor_;
};
