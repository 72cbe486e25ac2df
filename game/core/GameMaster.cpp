/*
 * Defines the storage for the shared static events that the header only declares.
 */
#include "game/core/GameMaster.h"

GameMaster::GameEventListParam GameMaster::OnNotifyEnemyMove;
GameMaster::GameEventNoParam GameMaster::OnNotifyEnemyNewStep;
GameMaster::GameEventNoParam GameMaster::OnResetLevel;
GameMaster::GameEventNoParam GameMaster::OnWinGame;
