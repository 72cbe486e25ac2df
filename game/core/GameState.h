#pragma once

/// Where a level attempt stands; stored as an integer.
enum class GameState : int { FREE = 0, WIN = 1, LOSE = 2, COUNTDOWN = 3, RESET = 4, WAIT = 5 };
