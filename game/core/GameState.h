#pragma once

/// Where a level attempt stands; stored as an integer.
enum class GameState : int { FREE = 0, WIN = 1, LOSE = 2, COUNTDOWN = 3, RESET = 4, WAIT = 5 };

/// From the tap to play until the level is won or lost: the pauses, the countdowns, the sinks.
inline bool RoundInPlay(GameState state) {
    return state == GameState::FREE || state == GameState::COUNTDOWN || state == GameState::RESET;
}
