/*
 * Hides the arena frames and shows one picked at random, at Start and on each further request.
 */
#include "game/board/LevelManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Random.h"
#include "game/board/HoldBoarder.h"

void LevelManager::Start() {
    RequestSpawnNewLevel();
}

void LevelManager::RequestSpawnNewLevel() {
    for (HoldBoarder* frame : listHolder)
        if (frame) frame->gameObject().SetActive(false);
    // With nothing to index the pick is skipped, and currentHoldBoarder keeps its earlier value.
    if (listHolder.empty()) {
        tf::Log::Error("LevelManager has no arena frames to show");
        return;
    }
    HoldBoarder* chosen = listHolder[tf::Random::Range(0, static_cast<int>(listHolder.size()))];
    currentHoldBoarder = chosen;
    if (chosen) chosen->gameObject().SetActive(true);
}
