#pragma once

#include <glm/glm.hpp>

#include "game/content/SettingsScreens.h"

namespace tf {
class Camera;
class Canvas;
class Collider;
class Scene;
}  // namespace tf
class CameraFollow;
class ContentStore;
class EmojiPopupPool;
class EnemySpawn;
class GameManager;
class GroundGenerate;
class Joystick;
class LevelManager;
class MessageUI;
class PlayerTileMarker;
class SkinManager;
class SoundManager;
class UiController;

/// How the Gameplay scene is put together for a run.
struct GameplayOptions {
    /// Characters without shadows and extra materials (the round loop's test flag).
    bool isTest = false;
    /// Window size in pixels; the canvas scales from 1080x1920 to it.
    glm::vec2 screenSize{1080.0f, 1920.0f};
};

/// The scene's main pieces, for the programs and the tests that drive them.
struct GameplayRefs {
    GameManager* gameManager = nullptr;
    GroundGenerate* ground = nullptr;
    LevelManager* levelManager = nullptr;
    EnemySpawn* roster = nullptr;
    CameraFollow* cameraRig = nullptr;
    tf::Camera* camera = nullptr;
    Joystick* joystick = nullptr;
    tf::Canvas* canvas = nullptr;
    UiController* ui = nullptr;
    MessageUI* messageUI = nullptr;
    SoundManager* sound = nullptr;
    EmojiPopupPool* effects = nullptr;
    SkinManager* skins = nullptr;
    tf::Collider* deathZone = nullptr;
    ContentStore* store = nullptr;
    PlayerTileMarker* tileMarker = nullptr;
    /// The menu's settings, the pause in play, and their buttons.
    SettingsScreensRefs settingsScreens;
};

/// Builds the "Gameplay" scene: every object, template and value the game's components expect
/// to find set. The save data must be loaded first. Everything wakes together at the end, as a
/// loaded scene does; the first frame starts the round loop.
GameplayRefs BuildGameplayScene(tf::Scene& scene, const GameplayOptions& options = {});
