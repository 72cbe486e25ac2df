#pragma once

#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/core/Singleton.h"

namespace tf {
class GameObject;
}
struct DataGetSkin;

/// Owns the rivals of the current level: creates them in skins other than the player's, replaces
/// them at every reset, and answers whether all of them are dead.
class EnemySpawn : public Singleton<EnemySpawn> {
  public:
    /// The rival templates, one per skin.
    std::vector<const DataGetSkin*> enemyPrefabs;

    void SpawnEnemies();
    void ResetLevel();
    bool CheckWin() const;

    /// The rivals of the current level, in creation order (destroyed ones test false).
    const std::vector<tf::Handle<tf::GameObject>>& enemies() const { return currentEnemies; }

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void CreateEnemies(int count);
    std::vector<tf::Handle<tf::GameObject>> currentEnemies;
    std::vector<const tf::Template*> tempEnemies;
};
