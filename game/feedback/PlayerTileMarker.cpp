/*
 * Each late update finds the tile under the living main character, remembers it and shows or hides
 * the ring to match. With a tile found, it refreshes the tint and then moves this object, which
 * carries the ring as a child, above the tile.
 */
#include "game/feedback/PlayerTileMarker.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/characters/CharacterMovement.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"
#include "game/shop/SkinCatalog.h"

const CubeObject* PlayerTileMarker::TileUnderPlayer() const {
    const GameManager* game = GameManager::Instance();
    const CharacterMovement* player = game ? game->mainCurrentCharacter.get() : nullptr;
    const GroundGenerate* ground = GroundGenerate::Instance();
    if (!player || player->dead() || !ground) return nullptr;
    return ground->TileUnderFeet(player->transform().position(), footing);
}

void PlayerTileMarker::TakeSkinColour() {
    // The catalog is searched only when the skin name changes; a name it lacks is remembered too,
    // and the old tint stays.
    if (colouredFor_ == Utils::SKIN()) return;
    colouredFor_ = Utils::SKIN();
    const SkinEntry* skin = catalog ? catalog->Find(colouredFor_) : nullptr;
    if (tint && skin) tint->material().color = skin->look.accent;
}

void PlayerTileMarker::LateUpdate() {
    // After every frame's moves: the tiles move in their updates, the player in physics steps.
    const CubeObject* tile = TileUnderPlayer();
    marked_ = tile;
    if (ring) ring->SetActive(tile != nullptr);
    if (!tile) return;
    TakeSkinColour();
    const GroundGenerate* ground = GroundGenerate::Instance();
    // Half the size goes from the tile's centre to its top: size 2 and lift 0.03 give 1.03.
    const float top = 0.5f * (ground ? ground->size : 0.0f);
    transform().SetPosition(tile->transform().position() + glm::vec3(0.0f, top + lift, 0.0f));
}
