/*
 * Moves a character by its steering intent and handles what it runs into. FixedUpdate moves and
 * turns the body, then Update pins the animated model back onto it. Collisions knock rivals away,
 * while triggers lose the game in a DeadArea or win level 1 on a target tile. Steering and
 * collisions are gated by CanPlay, which reads isDead and the GameManager's state. ResetPlayer
 * runs at Start and on GameMaster::OnResetLevel; it undoes death and win and needs the pose that
 * Start records.
 */
#include "game/characters/CharacterMovement.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/RagdollSwitch.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/feedback/EmojiParticleSystem.h"
#include "game/feedback/EmojiPopupPool.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"

namespace {

/// Steering, per axis (0..1 of full speed), above which running into a rival knocks it.
constexpr float kKnockDeflection = 0.3f;
/// Relative impact speed above which a dust puff appears, world units per second.
constexpr float kDustImpactSpeed = 10.0f;
/// Seconds a dust puff lives.
constexpr float kDustLifetime = 3.0f;
/// Turning speed, degrees per second.
constexpr float kTurnDegreesPerSecond = 720.0f;
/// The knock: push away from the player and lift, newtons for one physics step.
constexpr float kKnockAway = 200.0f;
constexpr float kKnockUp = 600.0f;

const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

GameState CurrentState() {
    // Without a round loop nothing has started, which is what WAIT means.
    GameManager* gm = GameManager::Instance();
    return gm ? gm->state : GameState::WAIT;
}

bool Stands(GameState state) {
    return state == GameState::WAIT || state == GameState::LOSE || state == GameState::WIN;
}

/// Unit vector, or zero for a vector too short to have a direction.
glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void CharacterMovement::Start() {
    if (ragdollSwitch) {
        GameManager* gm = GameManager::Instance();
        ragdollSwitch->ApplyLook(gm && gm->isTest);
        if (ragdollSwitch->ragdoll) ragdollSwitch->ragdoll->SetActive(false);
    }
    // Recorded before ResetPlayer, which puts the character back to this pose.
    beginPos = transform().position();
    beginRotation = transform().rotation();
    ResetPlayer();
    // Comes after ResetPlayer, which would otherwise overwrite this facing with beginRotation.
    transform().SetRotation(tf::YawDegrees(180.0f));
}

void CharacterMovement::OnEnable() {
    GameMaster::OnResetLevel.Subscribe(this, &CharacterMovement::ResetPlayer);
    transform().SetRotation(tf::YawDegrees(180.0f));
}

// Pairs with OnEnable, so a disabled character is no longer reset with the level.
void CharacterMovement::OnDisable() {
    GameMaster::OnResetLevel.Unsubscribe(this, &CharacterMovement::ResetPlayer);
}

void CharacterMovement::ResetPlayer() {
    RagdollModeOff();
    if (ragdollSwitch && ragdollSwitch->ragdoll) ragdollSwitch->ragdoll->SetActive(false);
    if (animator) animator->gameObject().SetActive(true);
    if (rb) rb->SetKinematic(false);
    // Only the height follows the ground: a startY of 1 sets the character down at 5. Without a
    // GroundGenerate the height already in beginPos is used.
    if (GroundGenerate* ground = GroundGenerate::Instance()) beginPos.y = ground->startY + 4.0f;
    transform().SetPositionAndRotation(beginPos, beginRotation);
    if (rb) {
        // Death unlocks the rotation in OnTriggerEnter, so it is locked again here, and leftover
        // motion is cleared so that it does not carry into the new level.
        rb->SetFreezeRotation(true);
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    isDead = false;
    if (rb) rb->SetRotation(beginRotation);
    if (animator) {
        animator->transform().SetRotation(kIdentity);
        animator->transform().SetLocalPosition(glm::vec3(0.0f));
        animator->SetBool("win", false);
    }
}

// False for the dead and in WAIT, WIN and LOSE; COUNTDOWN, for example, still allows movement.
bool CharacterMovement::CanPlay() const {
    return !isDead && !Stands(CurrentState());
}

void CharacterMovement::FixedUpdate() {
    // Without steering, the body and the animator are left alone here.
    if (!intent.steered) return;
    if (!CanPlay()) {
        // Drops the movement value when play stops; otherwise the animator would keep the last one
        // it was given.
        if (animator) animator->SetFloat("velocity", 0.0f);
        return;
    }
    // A half deflection runs at half speed.
    const glm::vec3 input(intent.direction.x, 0.0f, intent.direction.y);
    if (animator) animator->SetFloat("velocity", glm::length(input));
    if (!rb) return;
    const float dt = scene().clock().fixedDeltaTime();
    // The step scales with the deflection: 0.5 at speed 6 over 0.02 s moves the body 0.06 units.
    // The input is not normalised, so its length directly sets the pace.
    rb->MovePosition(rb->position() + input * dt * speed);

    SoundManager* sound = SoundManager::Instance();
    // A zero input has no direction to look along, so the last facing is kept and only the walking
    // sound stops.
    if (input != glm::vec3(0.0f)) {
        if (sound) sound->Walking();
        const glm::quat facing = tf::LookRotation(input, transform().up());
        // The turn is limited per step: 0.02 s allows 14.4 degrees, so a half turn takes 13 steps.
        transform().SetRotation(tf::RotateTowards(rb->rotation(), facing, kTurnDegreesPerSecond * dt));
    } else if (sound && sound->sfxWalking) {
        sound->sfxWalking->Stop();
    }
}

void CharacterMovement::Update() {
    if (!intent.steered || !CanPlay() || !animator) return;
    // The model may only show the animation, never wander off the body.
    animator->transform().SetLocalPosition(glm::vec3(0.0f));
    animator->transform().SetLocalRotation(kIdentity);
}

void CharacterMovement::OnCollisionEnter(const tf::Collision& collision) {
    if (!CanPlay()) return;
    const float h = intent.direction.x;
    const float v = intent.direction.y;
    // One axis alone must pass the threshold: (0.4, 0) counts, but the diagonal (0.25, 0.25) does
    // not, although its length is about 0.35.
    const bool deflected = std::abs(h) > kKnockDeflection || std::abs(v) > kKnockDeflection;
    if (deflected && collision.gameObject && collision.gameObject->CompareTag("Enemy")) {
        tf::Log::Info("?t?");
        EnemyBase* enemy =
            collision.rigidbody ? collision.rigidbody->GetComponentInParent<EnemyBase>() : nullptr;
        // The search starts at the rigid body and goes up through its parents, so a hit without a
        // body or without an EnemyBase above it knocks nothing.
        if (enemy) {
            tf::Log::Info("??");
            const glm::vec3 direction = Normalized(collision.rigidbody->position() - transform().position());
            // A rival level with the player along +x gets (200, 600, 0). If both positions
            // coincide, Normalized gives zero and only the lift remains.
            enemy->TouchDamage(direction * kKnockAway + kUp * kKnockUp, tf::ForceMode::Force);
            EmojiPopupPool* pool = EmojiPopupPool::Instance();
            if (EmojiParticleSystem* popup = pool ? pool->GetPopupEmoji() : nullptr) {
                popup->transform().SetPosition(transform().position());
                popup->PlayParticleSystem();
            }
        }
    }
    // Separate from the knock: a hard enough impact with anything raises dust, whether or not the
    // character is steering.
    if (glm::length(collision.relativeVelocity) > kDustImpactSpeed && dust) {
        tf::GameObject& puff = dust.Instantiate(scene(), transform().position(), kIdentity);
        scene().Destroy(&puff, kDustLifetime);
    }
}

void CharacterMovement::OnTriggerEnter(tf::Collider& other) {
    if (other.gameObject().CompareTag("DeadArea")) {
        // Set before the calls below, so CanPlay already refuses steering and knocks while they
        // run.
        isDead = true;
        if (rb) {
            rb->SetVelocity(glm::vec3(0.0f));
            // Lets the body tumble; ResetPlayer locks the rotation again.
            rb->SetFreezeRotation(false);
        }
        if (GameManager* gm = GameManager::Instance()) gm->LoseGame();
        EmojiPopupPool* pool = EmojiPopupPool::Instance();
        if (tf::ParticleSystem* blood = pool ? pool->GetBlood() : nullptr) {
            blood->transform().SetPosition(transform().position());
            blood->Play();
        }
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->impact);
        RagdollModeOn();
        return;
    }
    if (other.gameObject().CompareTag("Block")) {
        // Touching a tile wins only on level 1, and not while the game is still waiting to start.
        if (Utils::pLevel() != 1 || CurrentState() == GameState::WAIT) return;
        const CubeObject* cube = other.GetComponentInParent<CubeObject>();
        const GroundGenerate* ground = GroundGenerate::Instance();
        // Tiles are matched by id, so every tile that carries the target's id wins, not one
        // particular tile.
        if (cube && ground && cube->id == ground->idTarget) {
            tf::Log::Info("Win luonnn level 1");
            if (GameManager* gm = GameManager::Instance()) gm->WinGame(true);
        }
    }
}

void CharacterMovement::RagdollModeOn() {
    if (ragdollSwitch) ragdollSwitch->RagdollModeOn();
}

void CharacterMovement::RagdollModeOff() {
    if (ragdollSwitch) ragdollSwitch->RagdollModeOff();
}

// Shows the win on the character only; the level 1 win above goes through GameManager::WinGame
// instead.
void CharacterMovement::WinGame() {
    if (ragdollSwitch && ragdollSwitch->ragdoll) ragdollSwitch->ragdoll->SetActive(false);
    // ResetPlayer clears this flag again for the next level.
    if (animator) animator->SetBool("win", true);
    if (rb) rb->SetVelocity(glm::vec3(0.0f));
    transform().SetRotation(tf::YawDegrees(180.0f));
}
