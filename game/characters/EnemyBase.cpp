#include "game/characters/EnemyBase.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Random.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/EnemySpawn.h"
#include "game/characters/RagdollSwitch.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/feedback/EmojiPopupPool.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/services/Vibrator.h"

bool EnemyBase::IsOnSound = true;

namespace {

/// Distance to a goal below which a rival counts as arrived, world units.
constexpr float kArrival = 0.2f;
/// Largest random shift of a goal, as a fraction of half a tile edge, either way.
constexpr float kGoalJitter = 0.2f;
/// Seconds a rival rests at a wander goal on the tutorial level.
constexpr float kRestSeconds = 1.5f;
/// Seconds before a new rival picks its first wander goal.
constexpr float kFirstWanderDelay = 0.5f;
/// Seconds a new rival's footsteps stay silent.
constexpr float kSilentStart = 1.0f;
/// Seconds a knocked rival lies as a ragdoll before it gets up.
constexpr float kKnockRecovery = 2.0f;
/// Footstep volume, 0..1.
constexpr float kFootstepVolume = 0.6f;
/// Vibration on a knock, milliseconds.
constexpr int kKnockVibration = 70;
/// How far rivals keep from the player while the menu waits, as a multiple of the two bodies'
/// radii: far enough that the figures' hanging arms stay apart too.
constexpr float kMenuBerth = 1.75f;

bool IsTutorial() {
    return Utils::pLevel() == 1;
}

/// The normalised linear blend of two rotations along the shorter arc; `t` is clamped to 0..1.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(from, to) < 0.0f) to = -to;
    const glm::quat blended(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                            from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    return glm::normalize(blended);
}

glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

/// The end of a step from `from` to `to` that keeps out of the circle of `radius` around `centre`
/// (seen from above): a step into it slides along its edge at full length instead, and a rival
/// pushed inside steps straight out.
glm::vec3 KeepOutOf(const glm::vec3& from, const glm::vec3& to, const glm::vec3& centre, float radius) {
    const glm::vec2 start = Flat(from - centre), end = Flat(to - centre);
    if (glm::length(end) >= radius) return to;
    const glm::vec2 step = end - start;
    const float length = glm::length(step);
    const float away = glm::length(start);
    glm::vec2 way;
    if (away < radius) {
        way = away > 1e-4f ? start / away : glm::vec2(1.0f, 0.0f);
    } else {
        // Along the edge: what is left of the step without its part towards the centre, or the
        // left-hand way round for a step straight at it.
        const glm::vec2 normal = start / away;
        way = step - glm::dot(step, normal) * normal;
        way = glm::length(way) > 1e-4f ? glm::normalize(way) : glm::vec2(-normal.y, normal.x);
    }
    return from + glm::vec3(way.x, 0.0f, way.y) * length;
}

}  // namespace

void EnemyBase::Start() {
    if (ragdollSwitch) {
        GameManager* gm = GameManager::Instance();
        ragdollSwitch->ApplyLook(gm && gm->isTest);
        if (ragdollSwitch->ragdoll) ragdollSwitch->ragdoll->SetActive(false);
    }
    IsOnSound = true;
    StartRoutine(Waitor([this] { FirstWanderGoal(); }, kFirstWanderDelay));
    RagdollModeOff();
    audioSource = &gameObject().AddComponent<tf::AudioSource>();
    audioSource->SetVolume(kFootstepVolume);
    audioSource->SetEnabled(false);
    StartRoutine(Waitor(
        [this] {
            if (audioSource) audioSource->SetEnabled(true);
        },
        kSilentStart));
}

void EnemyBase::OnEnable() {
    GameMaster::OnNotifyEnemyMove.Subscribe(this, &EnemyBase::NotificatePosition);
    GameMaster::OnNotifyEnemyNewStep.Subscribe(this, &EnemyBase::NotificationNewStep);
}

void EnemyBase::OnDisable() {
    GameMaster::OnNotifyEnemyMove.Unsubscribe(this, &EnemyBase::NotificatePosition);
    GameMaster::OnNotifyEnemyNewStep.Unsubscribe(this, &EnemyBase::NotificationNewStep);
}

tf::Routine EnemyBase::Waitor(std::function<void()> a, float time) {
    co_await tf::Wait(time);
    if (a) a();
}

tf::Routine EnemyBase::Rest() {
    co_await tf::Wait(kRestSeconds);
    isRest = false;
}

void EnemyBase::FirstWanderGoal() {
    if (GroundGenerate* ground = GroundGenerate::Instance())
        targetPosRandom = ground->GetRandomPositionInBoard();
    movingRandom = true;
}

// ---- steering ----

void EnemyBase::Update() {
    if (isDead || isTouchDamage || isRest) return;
    if (movingRandom) {
        MovingRandom();
    } else if (moving) {
        MovingToTarget();
    }
}

void EnemyBase::MovingToPos(const glm::vec3& pos) {
    intent = Towards(pos);
    Run();
}

MoveIntent EnemyBase::Towards(const glm::vec3& pos) const {
    if (!rbd) return MoveIntent{};
    const glm::vec3 p = rbd->position();
    const glm::vec3 g(pos.x, p.y, pos.z);
    if (glm::distance(p, g) < kArrival) return MoveIntent{true, glm::vec2(0.0f)};
    const glm::vec3 d = g - p;
    return MoveIntent{true, {d.x, d.z}};
}

void EnemyBase::Run() {
    if (!intent.steered || !rbd) return;
    if (intent.direction == glm::vec2(0.0f)) {
        if (animator) animator->SetFloat("velocity", 0.0f);
        if (audioSource) audioSource->Stop();
        return;
    }
    const glm::vec3 p = rbd->position();
    const glm::vec3 d(intent.direction.x, 0.0f, intent.direction.y);
    if (audioSource) {
        // The player's sound setting covers every effect, the rivals' steps included.
        if (!IsOnSound || !Utils::Sound()) {
            audioSource->Stop();
        } else if (!audioSource->isPlaying() && audioSource->isActiveAndEnabled()) {
            // A disabled source is silent anyway (the first second of a rival's life).
            SoundManager* sound = SoundManager::Instance();
            if (sound && sound->walking) audioSource->PlayOneShot(sound->walking);
        }
    }
    const float dt = scene().clock().deltaTime();
    const float factor = std::clamp(speed * dt, 0.0f, 1.0f);
    const glm::vec3 unit = d / glm::length(d);
    glm::vec3 next = p + unit * factor;
    glm::vec3 way = d;
    glm::vec3 player;
    float berth;
    if (WaitingPlayer(player, berth)) {
        next = KeepOutOf(p, next, player, berth);
        // Round the player, the rival looks where it walks.
        if (next != p) way = next - p;
    }
    rbd->MovePosition(next);
    if (animator) animator->SetFloat("velocity", 1.0f);
    const glm::quat facing = tf::LookRotation(way, transform().up());
    transform().SetRotation(Nlerp(rbd->rotation(), facing, speed * dt));
}

bool EnemyBase::WaitingPlayer(glm::vec3& centre, float& berth) const {
    // Once play starts the player runs about, and running into a rival is how it knocks one.
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->state != GameState::WAIT) return false;
    const CharacterMovement* player = gm->mainCurrentCharacter.get();
    if (!player || player->dead() || !player->mainCollider || !fpsCapsule) return false;
    centre = player->transform().position();
    berth = kMenuBerth * (player->mainCollider->shape().radius + fpsCapsule->radius());
    return true;
}

bool EnemyBase::GoalUnderWaitingPlayer(const glm::vec3& goal) const {
    glm::vec3 player;
    float berth;
    if (!WaitingPlayer(player, berth) || !rbd) return false;
    // The goal lies where the rival may not go, and the rival has come as near as it may.
    return glm::distance(Flat(goal), Flat(player)) < berth &&
           glm::distance(Flat(rbd->position()), Flat(player)) < berth + kArrival;
}

void EnemyBase::MovingRandom() {
    if (isDead) return;
    MovingToPos(targetPosRandom);
    targetPosRandom.y = transform().position().y;
    if (!rbd) return;
    if (glm::distance(rbd->position(), targetPosRandom) >= kArrival &&
        !GoalUnderWaitingPlayer(targetPosRandom))
        return;
    if (GroundGenerate* ground = GroundGenerate::Instance())
        targetPosRandom = ground->GetRandomPositionInBoard();
    targetPosRandom.y = transform().position().y;
    if (IsTutorial()) {
        if (animator) animator->SetFloat("velocity", 0.0f);
        isRest = true;
        StartRoutine(Rest());
    }
}

void EnemyBase::MovingToTarget() {
    if (glm::distance(transform().position(), targetPos) < kArrival &&
        indexLungTung < static_cast<int>(listLungTung.size())) {
        targetPos = listLungTung[static_cast<size_t>(indexLungTung)];
        ++indexLungTung;
    }
    MovingToPos(targetPos);
}

// ---- decisions ----

void EnemyBase::NotificationNewStep() {
    if (isDead) return;
    GroundGenerate* ground = GroundGenerate::Instance();
    if (!ground) return;
    if (IsTutorial()) {
        const tf::Transform* wrong = ground->GetRandomWrongPos(ground->idTarget);
        targetPosRandom = wrong ? wrong->position() : ground->GetRandomPositionInBoard();
        targetPosRandom.y = transform().position().y;
        const float r1 = tf::Random::Range(-kGoalJitter, kGoalJitter);
        targetPosRandom.x += r1 * ground->size * 0.5f;
        const float r2 = tf::Random::Range(-kGoalJitter, kGoalJitter);
        targetPosRandom.z += r2 * ground->size * 0.5f;
    } else {
        targetPosRandom = ground->GetRandomPositionInBoard();
    }
    moving = false;
    movingRandom = true;
}

void EnemyBase::NotificatePosition(const std::vector<CubeObject*>& cubes) {
    if (isDead) return;
    GroundGenerate* ground = GroundGenerate::Instance();
    if (!ground) return;
    listLungTung.clear();
    indexLungTung = 0;
    glm::vec3 goal;
    if (IsTutorial()) {
        const tf::Transform* wrong = ground->GetRandomWrongPos(ground->idTarget);
        goal = wrong ? wrong->position() : ground->GetRandomPositionInBoard();
        goal.y = transform().position().y;
    } else {
        if (!cubes.empty()) {
            const int k = tf::Random::Range(0, static_cast<int>(cubes.size()));
            goal = cubes[static_cast<size_t>(k)]->transform().position();
        } else {
            goal = ground->GetRandomPositionInBoard();
        }
        const float r1 = tf::Random::Range(-kGoalJitter, kGoalJitter);
        goal.x += r1 * ground->size * 0.5f;
        const float r2 = tf::Random::Range(-kGoalJitter, kGoalJitter);
        goal.z += r2 * ground->size * 0.5f;
        goal.y = transform().position().y;
    }
    listLungTung.push_back(goal);
    targetPos = listLungTung[0];
    moving = true;
    movingRandom = false;
}

// ---- body ----

void EnemyBase::RagdollModeOn() {
    if (ragdollSwitch) ragdollSwitch->RagdollModeOn();
}

void EnemyBase::RagdollModeOff() {
    if (ragdollSwitch) ragdollSwitch->RagdollModeOff();
}

void EnemyBase::TouchDamage(const glm::vec3& direction, tf::ForceMode forceMode) {
    if (isDead) return;
    if (audioSource) audioSource->Stop();
    if (isTouchDamage) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->impact);
    Vibrator::Vibrate(kKnockVibration);
    isTouchDamage = true;
    // The pending rest and start-up timers die with the knock.
    StopAllRoutines();
    if (rbd) rbd->AddForce(direction, forceMode);
    RagdollModeOn();
    StartRoutine(Waitor(
        [this] {
            if (isDead) return;
            isTouchDamage = false;
            RagdollModeOff();
        },
        kKnockRecovery));
}

void EnemyBase::OnTriggerEnter(tf::Collider& other) {
    OnDeadAreaContact(other);
}

void EnemyBase::OnDeadAreaContact(tf::Collider& other) {
    if (isDead || !other.gameObject().CompareTag("DeadArea")) return;
    if (audioSource) audioSource->Stop();
    isDead = true;
    EnemySpawn* roster = EnemySpawn::Instance();
    const bool allDead = roster && roster->CheckWin();
    tf::Log::Info("Dead");
    if (fpsCapsule) fpsCapsule->SetEnabled(false);
    EmojiPopupPool* pool = EmojiPopupPool::Instance();
    if (tf::ParticleSystem* blood = pool ? pool->GetBlood() : nullptr) {
        blood->transform().SetPosition(transform().position());
        blood->Play();
    }
    // A rival the player threw to its death gets a look from the camera.
    if (isTouchDamage)
        if (CameraFollow* rig = CameraFollow::Instance()) rig->ShowFall(transform().position());
    const int deadLayer = scene().System<tf::PhysicsWorld>().layers().NameToLayer("Dead");
    if (deadLayer >= 0) {
        for (tf::Collider* bone : allBonesInRagdoll)
            if (bone) bone->gameObject().SetLayer(deadLayer);
    } else {
        tf::Log::Warning("No physics layer is named \"Dead\"; the dead rival's ragdoll keeps its layers");
    }
    if (allDead)
        if (GameManager* gm = GameManager::Instance()) gm->CheckWinGame();
    if (rbd) {
        rbd->SetFreezeRotation(false);
        rbd->SetVelocity(glm::vec3(0.0f));
    }
    RagdollModeOn();
}
