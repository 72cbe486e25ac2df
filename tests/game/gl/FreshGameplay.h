#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "TestFolder.h"
#include "engine/assets/Resources.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"

/// A fresh save in a temporary folder, the level data, a seeded random generator and the real
/// Gameplay scene built on them for a screen of `screen` pixels (`level` > 0 sets the saved level
/// first). Everything is undone, scene first, when it goes.
class FreshGameplay {
  public:
    FreshGameplay(const std::string& tag, std::uint32_t seed, glm::ivec2 screen, int level = 0)
        : folder_(tag) {
        tf::PreferenceStore::Open(folder_.path());
        Utils::ResetToDefaults();
        Utils::LoadData();
        if (level > 0) Utils::set_pLevel(level);
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        tf::Random::InitState(seed);
        GameManager::countingTurn = 0;
        scene = std::make_unique<tf::Scene>("Gameplay");
        BuildGameplayScene(*scene, GameplayOptions{.isTest = false, .screenSize = screen});
    }
    ~FreshGameplay() {
        scene.reset();
        GameMaster::OnResetLevel.Clear();
        GameMaster::OnNotifyEnemyNewStep.Clear();
        GameMaster::OnNotifyEnemyMove.Clear();
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
    }
    FreshGameplay(const FreshGameplay&) = delete;
    FreshGameplay& operator=(const FreshGameplay&) = delete;

    std::unique_ptr<tf::Scene> scene;

  private:
    TestFolder folder_;
};
