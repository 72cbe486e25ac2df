/*
 * Plays the game through the on-screen joystick, as a finger would. Each Update picks a tile by
 * the picture it shows, works out a direction to it along the ground, and Steer turns that into
 * pointer events for tf::UiInput. The goal, the finger's place and the last input carry over
 * between frames, so the bot holds its course and sends moves only on a change. Bind has to come
 * first, since Update does nothing without the references; Lift ends the touch and forgets the
 * goal.
 */
#include "PlayerBot.h"

#include <algorithm>
#include <limits>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelManager.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/EnemySpawn.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"

namespace {
// The picture a surface shows, or null when the surface is hidden.
const tf::Texture* Shown(const tf::GameObject* surface, const tf::MeshRenderer* renderer) {
    if (!surface || !renderer || !surface->activeInHierarchy() || renderer->materials.empty()) return nullptr;
    return renderer->materials.front().mainTexture.get();
}

// Drops the height, so distances are measured along the ground: (3, 5, 4) becomes (3, 4).
glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}
}  // namespace

void PlayerBot::Bind(const GameplayRefs& refs) {
    // Only the address is kept, so `refs` has to outlive the bot's use of it.
    refs_ = &refs;
}

bool PlayerBot::RivalOn(const CubeObject& tile, glm::vec3& rival) const {
    // A tile is a square around its centre: with size 2 and a centre at x = 4, an enemy counts
    // from above 3 to below 5. The first living one in roster order is reported, and `rival` is
    // left unwritten when there is none.
    const float half = refs_->ground->size * 0.5f;
    const glm::vec3 centre = tile.transform().position();
    for (const auto& handle : refs_->roster->enemies()) {
        if (!handle) continue;
        const EnemyBase* enemy = handle->GetComponent<EnemyBase>();
        if (!enemy || enemy->isDead) continue;
        const glm::vec3 p = handle->transform().position();
        if (std::abs(p.x - centre.x) < half && std::abs(p.z - centre.z) < half) {
            rival = p;
            return true;
        }
    }
    return false;
}

CubeObject* PlayerBot::ChooseGoal(const glm::vec3& me) {
    const HoldBoarder* frame = refs_->levelManager->currentHoldBoarder;
    const tf::Texture* target =
        frame ? Shown(&frame->targetEmoji->gameObject(), frame->targetEmoji) : nullptr;
    if (!target) {
        // With no target shown, the next one is chosen for from where the player then stands.
        goal_.Reset();
        return nullptr;
    }
    const auto wanted = [this, target](const CubeObject& tile) {
        // Pictures are the same only if they are the same texture object. Comparing the match with
        // aimWrong flips the test, so a bot that aims wrong wants the tiles that do not match.
        return (Shown(tile.surfaceObject, tile.surfaceTextureObject) == target) != aimWrong;
    };
    // Keep the chosen tile while it is still one to stand on; a switch mid-way loses time.
    if (CubeObject* kept = goal_.get())
        if (wanted(*kept)) return kept;
    CubeObject* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const tf::Handle<CubeObject>& live : refs_->ground->cubeObjects) {
        CubeObject* tile = live.get();
        if (!tile || !wanted(*tile)) continue;
        float cost = glm::distance(Flat(tile->transform().position()), Flat(me));
        glm::vec3 rival;
        // A crowded tile 2.0 away costs 3.0: it loses to a free one at 2.5 but beats a free one at
        // 3.5. The kept goal above skips this, so a rival arriving later does not change it.
        if (RivalOn(*tile, rival)) cost += 1.0f;  // crowded tiles are worth a short detour
        if (cost < bestCost) {
            bestCost = cost;
            best = tile;
        }
    }
    goal_ = best;
    return best;
}

void PlayerBot::Lift() {
    if (pressed_) scene().System<tf::UiInput>().PointerUp(finger_);
    pressed_ = false;
    // The next press lands on pressPoint, which is zero input, so the remembered input has to be
    // zero as well.
    lastInput_ = glm::vec2(0.0f);
    goal_.Reset();
}

void PlayerBot::Steer(const glm::vec2& input) {
    auto& ui = scene().System<tf::UiInput>();
    const float scale = refs_->canvas ? refs_->canvas->scaleFactor() : 1.0f;
    if (!pressed_) {
        ui.PointerDown(pressPoint);
        finger_ = pressPoint;
        pressed_ = true;
    }
    // A press leaves the stick centred, so zero input right after it sends no move. ringRadius is
    // in canvas units and `scale` brings it to the screen's: radius 180 at scale 0.5 puts full
    // input 90 away.
    if (input != lastInput_) {
        finger_ = pressPoint + input * ringRadius * scale;
        ui.PointerMove(finger_);
    }
    lastInput_ = input;
}

void PlayerBot::Update() {
    if (!refs_ || !refs_->gameManager) return;
    GameManager& game = *refs_->gameManager;
    CharacterMovement* player = game.mainCurrentCharacter.get();
    if (!player) return;
    if (!pressed_) {
        // The first press of the joystick starts the level.
        Steer({0.0f, 0.0f});
        return;
    }
    const glm::vec3 me = player->transform().position();
    glm::vec2 input(0.0f);
    if (CubeObject* tile = ChooseGoal(me)) {
        glm::vec2 to = Flat(tile->transform().position()) - Flat(me);
        // A rival on our tile is run into: a knock may throw it off before the tiles sink.
        glm::vec3 rival;
        // Left out when aiming wrong, and beyond 1.5 the bot still heads for the tile's centre.
        if (!aimWrong && RivalOn(*tile, rival) && glm::distance(Flat(rival), Flat(me)) < 1.5f)
            to = Flat(rival) - Flat(me);
        const float d = glm::length(to);
        // Full tilt from slowDownDistance outwards, then less, but at least 0.35: with a
        // slowDownDistance of 2, d = 1 gives 0.5 and d = 0.4 gives 0.35 rather than 0.2. Within
        // arriveDistance the input stays zero.
        if (d > arriveDistance) input = to / d * std::clamp(d / slowDownDistance, 0.35f, 1.0f);
    }
    // Also called with zero input, which brings the finger back to pressPoint so the player stops.
    Steer(input);
}
