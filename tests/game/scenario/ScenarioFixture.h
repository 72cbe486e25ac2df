#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelManager.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/EnemySpawn.h"
#include "game/characters/RagdollSwitch.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterAdsController.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/services/Vibrator.h"

namespace scenario {

/// One frame of the game, seconds.
constexpr float kFrame = 1.0f / 60.0f;
/// Where a finger goes down on the joystick: the lower middle of the 1080 x 1920 screen (the
/// joystick takes the lower 72 %, below 1382 pixels).
const glm::vec2 kStickPoint{540.0f, 560.0f};
/// The ring's radius on screen at scale 1, pixels: a finger this far from the press point is a full
/// deflection.
constexpr float kRingRadius = 180.0f;

/// The whole game, headless: a fresh save in a temporary folder, the service facade with the
/// simulated ad network on engine time, and the real Gameplay scene with its physics. Frames are
/// 1/60 s; pointers are fingers on the screen (pixels, origin bottom-left).
///
/// Steering: `SteerOnto` and `SteerInto` set an autopilot that, before every frame, moves the
/// finger so the joystick points where the player should run (the horizontal axis runs along
/// world x, the vertical one along world z), the way a player's thumb does.
class ScenarioTest : public testing::Test {
  protected:
    void TearDown() override { Shutdown(); }

    /// Starts a run and steps its first frame (the round loop's first start: board, player,
    /// rivals). See Build.
    void Launch(int level, std::uint32_t seed = 7, const std::function<void()>& beforeInit = {}) {
        Build(level, seed, beforeInit);
        if (scene) Frame();
    }

    /// Prepares a run without stepping it: fresh save folder (`beforeInit` may write to its store
    /// before the save data is loaded), seeded random, services, level `level` in the save, and the
    /// scene built as it is loaded.
    void Build(int level, std::uint32_t seed = 7, const std::function<void()>& beforeInit = {}) {
        Shutdown();
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("tilefall-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        tf::PreferenceStore::Close();
        ASSERT_TRUE(tf::PreferenceStore::Open(folder).persistent());
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        Utils::ResetToDefaults();
        MasterAdsController::countGame = 0;
        GameManager::countingTurn = 0;
        EnemyBase::IsOnSound = true;
        Vibrator::ResetCounts();
        tf::Random::InitState(seed);
        engineSeconds = 0.0;
        if (beforeInit) beforeInit();

        auto simulated = std::make_unique<SimulatedAdNetwork>();
        network = simulated.get();
        services = std::make_unique<MasterControl>(std::move(simulated), false);
        services->SetClock([this] { return engineSeconds; });
        services->SetDataFolder(folder);
        services->Init();
        Utils::set_pLevel(level);

        scene = std::make_unique<tf::Scene>("Gameplay");
        refs = BuildGameplayScene(*scene, options);
    }

    /// Ends the run: scene, services and save folder go; the game-wide statics are left clean.
    void Shutdown() {
        autopilot_ = nullptr;
        pressed_ = false;
        scene.reset();
        refs = GameplayRefs{};
        services.reset();
        network = nullptr;
        GameMaster::OnResetLevel.Clear();
        GameMaster::OnNotifyEnemyNewStep.Clear();
        GameMaster::OnNotifyEnemyMove.Clear();
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        MasterAdsController::countGame = 0;
        GameManager::countingTurn = 0;
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            folder.clear();
        }
    }

    // ---- stepping ----

    /// One frame: the autopilot's finger move, the scene's frame, the services' tick.
    void Frame() {
        if (autopilot_ && pressed_) Deflect(autopilot_());
        scene->Frame(kFrame);
        engineSeconds += kFrame;
        services->Tick(kFrame);
    }
    /// Frames for `seconds` (rounded to whole frames).
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    /// Frames until `done` holds after one (checked after each), at most `maxSeconds`; true when it held.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    /// The engine's time of the last frame, seconds.
    float Now() const { return scene->clock().time(); }

    // ---- fingers ----

    tf::UiInput& Input() { return scene->System<tf::UiInput>(); }
    /// A finger goes down at `screen` (delivered with the next frame).
    void Press(const glm::vec2& screen = kStickPoint) {
        Input().PointerMove(screen);
        Input().PointerDown(screen);
        pressPoint_ = finger_ = screen;
        pressed_ = true;
    }
    /// Moves the pressed finger so the joystick reads `input` (each axis -1..1).
    void Deflect(const glm::vec2& input) {
        const glm::vec2 to = pressPoint_ + input * kRingRadius * refs.canvas->scaleFactor();
        if (to != finger_) Input().PointerMove(to);
        finger_ = to;
    }
    /// The finger comes up where it is; the autopilot stops.
    void Release() {
        Input().PointerUp(finger_);
        pressed_ = false;
        autopilot_ = nullptr;
    }
    /// A tap: down and up at `screen`, delivered with the next frame.
    void Click(const glm::vec2& screen) {
        Input().PointerMove(screen);
        Input().PointerDown(screen);
        Input().PointerUp(screen);
    }
    /// The centre of a UI element on screen, pixels.
    static glm::vec2 ScreenCentre(const tf::GameObject& element) {
        const tf::RectTransform* rect = element.GetComponent<tf::RectTransform>();
        if (!rect) return glm::vec2(-1.0f);
        const auto corners = rect->GetScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }

    // ---- steering ----

    /// Runs at `tile` and stays on it (against pushes) until the autopilot changes.
    void SteerOnto(const CubeObject& tile) {
        tf::Handle<const CubeObject> goal(&tile);
        autopilot_ = [this, goal]() -> glm::vec2 {
            const CubeObject* t = goal.get();
            if (!t || !Player().rb) return glm::vec2(0.0f);
            return Toward(t->transform().position(), 0.2f);
        };
    }
    /// Runs straight at the rival with the joystick fully deflected.
    void SteerInto(const EnemyBase& rival) {
        tf::Handle<const EnemyBase> goal(&rival);
        autopilot_ = [this, goal]() -> glm::vec2 {
            const EnemyBase* r = goal.get();
            if (!r) return glm::vec2(0.0f);
            const glm::vec2 d = Flat(r->rbd->position()) - Flat(Player().transform().position());
            const float length = glm::length(d);
            return length > 1e-4f ? d / length : glm::vec2(0.0f);
        };
    }
    /// No steering: the finger rests at its press point (the joystick reads zero).
    void HoldStill() {
        autopilot_ = [] { return glm::vec2(0.0f); };
    }
    /// Joystick input that runs the player at `world`: full deflection while far, gentler near,
    /// none within `arrive` world units.
    glm::vec2 Toward(const glm::vec3& world, float arrive) {
        const glm::vec2 d = Flat(world) - Flat(Player().transform().position());
        const float length = glm::length(d);
        if (length <= arrive) return glm::vec2(0.0f);
        return d / length * std::clamp(length / 1.2f, 0.35f, 1.0f);
    }
    /// Steers onto `tile` and runs until the player stands on it (within 0.3 units of its centre),
    /// at most `maxSeconds`; the autopilot keeps holding it there afterwards.
    bool ReachTile(const CubeObject& tile, float maxSeconds = 4.0f) {
        if (!pressed_) Press();
        SteerOnto(tile);
        return RunUntil(
            [&] { return FlatDistance(Player().transform().position(), tile.transform().position()) < 0.3f; },
            maxSeconds);
    }

    // ---- reading the game ----

    GameManager& Game() { return *refs.gameManager; }
    CharacterMovement& Player() { return *refs.gameManager->mainCurrentCharacter; }
    GroundGenerate& Ground() { return *refs.ground; }
    /// The rivals of the current level, dead ones included, in creation order.
    std::vector<EnemyBase*> Rivals() const {
        std::vector<EnemyBase*> out;
        for (const auto& handle : refs.roster->enemies())
            if (handle)
                if (EnemyBase* e = handle->GetComponent<EnemyBase>()) out.push_back(e);
        return out;
    }
    /// The board's live tiles, row by row.
    std::vector<CubeObject*> Tiles() const {
        std::vector<CubeObject*> out;
        for (const tf::Handle<CubeObject>& tile : refs.ground->cubeObjects)
            if (tile) out.push_back(tile.get());
        return out;
    }
    /// The tiles showing the round's target picture.
    std::vector<CubeObject*> TargetTiles() const {
        std::vector<CubeObject*> out;
        for (CubeObject* t : Tiles())
            if (t->id == refs.ground->idTarget) out.push_back(t);
        return out;
    }
    /// The tiles that sink at the end of the round.
    std::vector<CubeObject*> WrongTiles() const {
        std::vector<CubeObject*> out;
        for (CubeObject* t : Tiles())
            if (t->id != refs.ground->idTarget) out.push_back(t);
        return out;
    }
    int TilesShowingPictures() const {
        int n = 0;
        for (const CubeObject* t : Tiles())
            n += t->surfaceShown() ? 1 : 0;
        return n;
    }
    /// The target picture on the arena frame is shown.
    bool TargetOnFrame() const {
        const HoldBoarder* frame = refs.levelManager->currentHoldBoarder;
        return frame && frame->targetEmoji && frame->targetEmoji->gameObject().activeInHierarchy();
    }
    /// The tile whose square (seen from above) holds `p`, or null.
    CubeObject* TileUnder(const glm::vec3& p) const {
        const float half = refs.ground->size * 0.5f;
        for (CubeObject* t : Tiles()) {
            const glm::vec3 c = t->transform().position();
            if (std::abs(p.x - c.x) < half && std::abs(p.z - c.z) < half) return t;
        }
        return nullptr;
    }
    /// Of `tiles`, the one farthest from `from` (seen from above).
    static CubeObject* Farthest(const std::vector<CubeObject*>& tiles, const glm::vec3& from) {
        CubeObject* best = nullptr;
        float bestDistance = -1.0f;
        for (CubeObject* t : tiles)
            if (const float d = FlatDistance(t->transform().position(), from); d > bestDistance) {
                bestDistance = d;
                best = t;
            }
        return best;
    }
    /// Of `tiles`, the one nearest to `from` (seen from above).
    static CubeObject* Nearest(const std::vector<CubeObject*>& tiles, const glm::vec3& from) {
        CubeObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (CubeObject* t : tiles)
            if (const float d = FlatDistance(t->transform().position(), from); d < bestDistance) {
                bestDistance = d;
                best = t;
            }
        return best;
    }
    /// The tile in row `i`, column `j` of the board, or null off the board.
    CubeObject* TileAt(int i, int j) const {
        const int w = refs.ground->W, h = refs.ground->H;
        if (i < 0 || j < 0 || i >= h || j >= w) return nullptr;
        return refs.ground->cubeObjects[static_cast<size_t>(i * w + j)].get();
    }

    /// How to throw a rival off its target tile: stand on `approach`, a wrong tile beside the
    /// rival's tile, and run through the rival, which flies on over a wrong tile or off the board.
    struct KnockPlan {
        CubeObject* rivalTile = nullptr;
        CubeObject* approach = nullptr;
    };
    KnockPlan PlanKnockOff(const EnemyBase& rival) const {
        KnockPlan plan;
        plan.rivalTile = TileUnder(rival.goal());
        const int w = refs.ground->W;
        const auto& tiles = refs.ground->cubeObjects;
        const auto at = std::find(tiles.begin(), tiles.end(), plan.rivalTile);
        if (at == tiles.end()) return plan;
        const int index = static_cast<int>(at - tiles.begin());
        const int i = index / w, j = index % w;
        const int directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const int target = refs.ground->idTarget;
        for (const auto& d : directions) {
            CubeObject* from = TileAt(i - d[0], j - d[1]);
            CubeObject* beyond = TileAt(i + d[0], j + d[1]);
            if (!from || from->id == target || (beyond && beyond->id == target)) continue;
            plan.approach = from;
            return plan;
        }
        return plan;
    }

    static glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }
    static float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::distance(Flat(a), Flat(b));
    }

    /// How the next Build puts the scene together (its screen size, for one).
    GameplayOptions options;
    std::filesystem::path folder;
    double engineSeconds = 0.0;  // the services' pacing clock
    std::unique_ptr<MasterControl> services;
    SimulatedAdNetwork* network = nullptr;
    std::unique_ptr<tf::Scene> scene;
    GameplayRefs refs;
    tf::LogCapture log;

  private:
    std::function<glm::vec2()> autopilot_;
    bool pressed_ = false;
    glm::vec2 pressPoint_{0.0f};
    glm::vec2 finger_{0.0f};
};

/// Sees the trigger contacts of the object it is on, as the game's own components do.
class ContactProbe : public tf::Component {
  public:
    std::function<void(tf::Collider&)> onTrigger;
    void OnTriggerEnter(tf::Collider& other) override {
        if (onTrigger) onTrigger(other);
    }
};

/// Times at which a game event was raised, engine seconds.
struct RaiseRecorder {
    const tf::Scene* scene = nullptr;
    std::vector<float> times;
    void Heard() { times.push_back(scene->clock().time()); }
};

}  // namespace scenario
