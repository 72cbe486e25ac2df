#pragma once

#include <vector>

#include "game/core/Singleton.h"

class HoldBoarder;

/// Chooses which prepared arena frame stands around the board for each new level.
class LevelManager : public Singleton<LevelManager> {
  public:
    std::vector<HoldBoarder*> listHolder;
    HoldBoarder* currentHoldBoarder = nullptr;

    /// Hides every frame and shows one chosen at random.
    void RequestSpawnNewLevel();

  protected:
    void Start() override;
};
