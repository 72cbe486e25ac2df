#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Random.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelManager.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"

namespace board_test {

constexpr float kFrame = 1.0f / 60.0f;

/// A tile as the scene's template would make it: the block, a picture surface and a hint marker.
inline tf::Template TileTemplate(float speedMove = 6.0f) {
    return tf::Template([speedMove](tf::Scene& scene) -> tf::GameObject& {
        tf::GameObject& root = scene.CreateObject("Cube");
        CubeObject& cube = root.AddComponent<CubeObject>();
        tf::GameObject& surface = scene.CreateObject("Surface", &root.transform());
        tf::MeshRenderer& renderer =
            surface.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
        tf::GameObject& hint = scene.CreateObject("Hint", &root.transform());
        hint.SetActive(false);
        cube.surfaceObject = &surface;
        cube.surfaceTextureObject = &renderer;
        cube.hint = &hint;
        cube.speedMove = speedMove;
        return root;
    });
}

inline std::vector<tf::TextureRef> Pictures(int count) {
    static const char* const kEmoji[] = {"😀", "🐱", "🍕", "🚗", "⚽", "🌵", "🎈", "🍩"};
    std::vector<tf::TextureRef> out;
    for (int i = 0; i < count; ++i)
        out.push_back(tf::MakeTexture(std::string("emoji:") + kEmoji[i % 8]));
    return out;
}

/// A scene with what the board needs around it: a round loop that never runs its own frames (it
/// only holds the state), an arena frame chosen in advance, and the board generator with step 1.
class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tf::PreferenceStore::Open(prefs_.path());
        Utils::ResetToDefaults();
        Utils::LoadData();
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        tf::Random::InitState(1);
        GameManager::countingTurn = 0;
        scene = std::make_unique<tf::Scene>();

        manager = &scene->CreateObject("GameManager").AddComponent<GameManager>();
        manager->SetEnabled(false);
        manager->state = GameState::FREE;

        tf::GameObject& levels = scene->CreateObject("LevelManager");
        levelManager = &levels.AddComponent<LevelManager>();
        levelManager->SetEnabled(false);
        tf::GameObject& frameObject = scene->CreateObject("Frame");
        frame = &frameObject.AddComponent<HoldBoarder>();
        tf::GameObject& surface = scene->CreateObject("TargetEmoji", &frameObject.transform());
        frame->targetEmoji = &surface.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
        levelManager->listHolder = {frame};
        levelManager->currentHoldBoarder = frame;

        ground = &scene->CreateObject("Ground").AddComponent<GroundGenerate>();
        ground->cubePrefab = TileTemplate();
        ground->size = 0.8f;
        ground->padding = 0.2f;
        ground->listTextures = Pictures(6);
    }
    void TearDown() override {
        scene.reset();
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        tf::PreferenceStore::Close();
    }

    /// Sets the saved level, builds its board and runs one frame so the new tiles have started.
    void Build(int level) {
        Utils::set_pLevel(level);
        ground->GenerateBoard(level);
        scene->Frame(kFrame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            scene->Frame(kFrame);
    }
    bool TargetSurfaceShown() const { return frame->targetEmoji->gameObject().activeSelf(); }

    TestFolder prefs_{"board"};
    /// Keeps the board's many round lines out of the test output.
    tf::LogCapture quiet_;
    std::unique_ptr<tf::Scene> scene;
    GameManager* manager = nullptr;
    LevelManager* levelManager = nullptr;
    HoldBoarder* frame = nullptr;
    GroundGenerate* ground = nullptr;
};

}  // namespace board_test
