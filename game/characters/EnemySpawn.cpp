/*
 * Keeps the current level's rivals as handles. The first batch is sized by the level data loaded
 * at start; each level reset destroys the old batch and makes a new one sized by the board's
 * level. Both paths end in CreateEnemies, which draws random templates in skins other than the
 * player's. A dying rival asks CheckWin only after marking itself dead, so the last death already
 * counts.
 */
#include "game/characters/EnemySpawn.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/board/GroundGenerate.h"
#include "game/board/LevelData.h"
#include "game/characters/EnemyBase.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/shop/SkinRecords.h"

void EnemySpawn::Start() {
    currentEnemies.clear();
    const LevelData data = LevelData::Load(Utils::pLevel());
    CreateEnemies(data.enemy);
}

void EnemySpawn::OnEnable() {
    GameMaster::OnResetLevel.Subscribe(this, &EnemySpawn::SpawnEnemies);
}

void EnemySpawn::OnDisable() {
    GameMaster::OnResetLevel.Unsubscribe(this, &EnemySpawn::SpawnEnemies);
}

void EnemySpawn::SpawnEnemies() {
    ResetLevel();
    // The board generator already holds the level being set up when the reset is raised.
    GroundGenerate* ground = GroundGenerate::Instance();
    const int count = ground ? ground->level.enemy : 0;
    currentEnemies.clear();
    CreateEnemies(count);
}

// Leaves the old handles in the list; SpawnEnemies clears them before it creates the next batch.
void EnemySpawn::ResetLevel() {
    for (const tf::Handle<tf::GameObject>& enemy : currentEnemies)
        if (tf::GameObject* object = enemy.get()) scene().Destroy(object);
}

// A handle that no longer resolves, or an object without an EnemyBase, does not block the win, so
// an empty list gives true.
bool EnemySpawn::CheckWin() const {
    for (const tf::Handle<tf::GameObject>& enemy : currentEnemies) {
        const tf::GameObject* object = enemy.get();
        const EnemyBase* rival = object ? object->GetComponent<EnemyBase>() : nullptr;
        if (rival && !rival->isDead) return false;
    }
    return true;
}

void EnemySpawn::CreateEnemies(int count) {
    tempEnemies.clear();
    for (const DataGetSkin* entry : enemyPrefabs) {
        if (!entry || !entry->model) continue;
        const std::string name = entry->nameSkin ? entry->nameSkin->nameSkin : std::string();
        // Rivals never wear the player's skin.
        if (name != Utils::SKIN()) tempEnemies.push_back(&entry->model);
    }
    if (count <= 0) return;
    if (tempEnemies.empty()) {
        tf::Log::Warning("No rival template in a skin other than the player's (\"" + Utils::SKIN() + "\"); " +
                         std::to_string(count) + " rivals were not created");
        return;
    }
    // Templates are drawn with replacement: with two candidates and a count of 3, at least one is
    // used twice.
    for (int i = 0; i < count; ++i) {
        const int k = tf::Random::Range(0, static_cast<int>(tempEnemies.size()));
        tf::GameObject& rival = tempEnemies[static_cast<size_t>(k)]->Instantiate(scene(), &transform());
        currentEnemies.emplace_back(&rival);
    }
}
