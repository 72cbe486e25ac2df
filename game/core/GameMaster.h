#pragma once

#include <vector>

#include "engine/scene/Event.h"

class CubeObject;

/// The game-wide events through which the round loop, the board, the rivals, the player and the
/// screens notify each other without holding references.
class GameMaster {
  public:
    /// A handler with no argument.
    using GameEventNoParam = tf::Event<>;
    /// A handler that receives the tiles showing this round's target picture.
    using GameEventListParam = tf::Event<const std::vector<CubeObject*>&>;

    /// Rivals head for one of the listed tiles (the round's target is revealed).
    static GameEventListParam OnNotifyEnemyMove;
    /// Rivals pick a new place to wander to.
    static GameEventNoParam OnNotifyEnemyNewStep;
    /// A level attempt is set up again.
    static GameEventNoParam OnResetLevel;
    /// Declared for completeness; nothing raises or listens to it.
    static GameEventNoParam OnWinGame;
};
