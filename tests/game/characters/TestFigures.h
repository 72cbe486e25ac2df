/*
 * Builds a working game scene in code, so character tests can run without scene files. World opens
 * a private preference store, resets the process-wide state, creates and wires the managers, and
 * generates the board last; tests then spawn figures from templates and advance time frame by
 * frame. The builders link components with plain pointers, and the scene owns the objects behind
 * them. The log sink, preference store, random generator and several static values belong to the
 * whole process, so only one World should exist at a time. Tearing down runs in a fixed order:
 * scene, store, folder.
 */
#pragma once

// Small stand-ins for the game scene and its characters: a real board of tiles over a death zone,
// the round loop held still (its state is set by the tests), a joystick the tests deflect, the
// sound player, the effect pools, the camera rig, and stick figures built the way the character
// templates are (a body with its colliders, an animated model, a hidden ragdoll).

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Random.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/characters/CameraFollow.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/EnemySpawn.h"
#include "game/characters/JoystickControl.h"
#include "game/characters/RagdollActive.h"
#include "game/characters/RagdollCheckDie.h"
#include "game/characters/RagdollSwitch.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/core/Joystick.h"
#include "game/feedback/EmojiParticleSystem.h"
#include "game/feedback/EmojiPopupPool.h"
#include "game/feedback/SoundManager.h"
#include "game/persistence/Utils.h"
#include "game/screens/UiController.h"
#include "game/services/Vibrator.h"
#include "game/shop/SkinRecords.h"

namespace figures {

/// A joystick whose deflection the test sets; it needs no canvas.
class TestJoystick : public Joystick {
  public:
    // Writes the base class's reading directly, so no touch or pointer event has to be simulated.
    void Deflect(float h, float v) { input_ = glm::vec2(h, v); }

  protected:
    void Start() override {}
};

// One frame's length in seconds. The ragdoll's push test counts on a frame being exactly one
// physics step.
constexpr float kFrame = 1.0f / 60.0f;
/// Height of the death zone's top face, world units.
constexpr float kDeathZoneTop = -9.0f;

inline tf::GameObject& Child(tf::Scene& scene, const std::string& name, tf::GameObject& parent,
                             const glm::vec3& local = glm::vec3(0.0f)) {
    // The parent is given at creation, so the position set next is relative to it.
    tf::GameObject& o = scene.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(local);
    return o;
}

/// One tile: a solid block with a trigger on its top face tagged "Block", as the board copies it.
inline tf::GameObject& BuildTile(tf::Scene& scene) {
    tf::GameObject& root = scene.CreateObject("Tile");
    // One unit high and centred on the root, so the walkable top face lies at 0.5 above the tile's
    // origin.
    root.AddComponent<tf::BoxCollider>(glm::vec3(1.8f, 1.0f, 1.8f));
    auto& cube = root.AddComponent<CubeObject>();
    cube.speedMove = 6.0f;
    tf::GameObject& top = Child(scene, "Top", root);
    top.SetTag("Block");
    // Centred at 0.55 with a half height of 0.1, the trigger spans 0.45 to 0.65 and so reaches
    // above the solid face at 0.5, where feet resting on the tile touch it. It is 0.05 narrower
    // than the block on each side.
    top.AddComponent<tf::BoxCollider>(glm::vec3(1.7f, 0.2f, 1.7f), glm::vec3(0.0f, 0.55f, 0.0f))
        .SetTrigger(true);
    // Raised 0.01 above the block's top face so that the two surfaces do not coincide.
    tf::GameObject& surface = Child(scene, "Surface", root, glm::vec3(0.0f, 0.51f, 0.0f));
    cube.surfaceObject = &surface;
    cube.surfaceTextureObject = &surface.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
    tf::GameObject& hint = Child(scene, "Hint", root, glm::vec3(0.0f, 1.0f, 0.0f));
    hint.SetActive(false);
    cube.hint = &hint;
    return root;
}

/// The player's figure: body, capsule, an animated model of three nodes, a ragdoll of two bones.
inline tf::GameObject& BuildPlayer(tf::Scene& scene) {
    tf::GameObject& root = scene.CreateObject("Player");
    auto& rb = root.AddComponent<tf::RigidBody>(1.0f);
    // Keeps collisions from tipping the upright figure over.
    rb.SetFreezeRotation(true);
    // The centre at half the height puts the capsule between 0 and 1.6, so the root's origin is at
    // the feet and a figure can be placed directly on a tile's top.
    auto& capsule = root.AddComponent<tf::CapsuleCollider>(0.35f, 1.6f, 1, glm::vec3(0.0f, 0.8f, 0.0f));
    auto& control = root.AddComponent<JoystickControl>();
    auto& movement = root.AddComponent<CharacterMovement>();
    // The control gets the address of the movement's own intent, so what one writes the other
    // reads without a copy. Both sit on the same object and go together.
    control.intent = &movement.intent;
    auto& limp = root.AddComponent<RagdollSwitch>();
    movement.speed = 4.0f;
    movement.rb = &rb;
    movement.mainCollider = &capsule;
    movement.ragdollSwitch = &limp;
    limp.body = &rb;
    limp.standingColliders = {&capsule};

    tf::GameObject& model = Child(scene, "Model", root);
    movement.animator = &model.AddComponent<tf::Animator>();
    limp.animator = movement.animator;
    limp.model = &model;
    tf::GameObject& hips = Child(scene, "Hips", model, glm::vec3(0.0f, 0.9f, 0.0f));
    tf::GameObject& head = Child(scene, "Head", hips, glm::vec3(0.0f, 0.6f, 0.0f));
    auto& body = hips.AddComponent<tf::MeshRenderer>(tf::MeshKind::Capsule, glm::vec4(1.0f));
    // A second entry for the look test, which expects the switch to leave at most one material.
    body.materials.push_back(tf::Material{glm::vec4(0.2f), nullptr});

    tf::GameObject& ragdoll = Child(scene, "Ragdoll", root);
    tf::GameObject& ragHips = Child(scene, "RagHips", ragdoll, glm::vec3(0.0f, 0.9f, 0.0f));
    ragHips.AddComponent<tf::RigidBody>(0.5f);
    ragHips.AddComponent<tf::SphereCollider>(0.25f);
    tf::GameObject& ragHead = Child(scene, "RagHead", ragHips, glm::vec3(0.0f, 0.6f, 0.0f));
    ragHead.AddComponent<tf::RigidBody>(0.3f);
    ragHead.AddComponent<tf::SphereCollider>(0.2f);
    limp.ragdoll = &ragdoll;
    // The player's limbs are the ragdoll's own bones, unlike the rival's below. The search has to
    // come after the bones are created, since it lists only what exists at that moment.
    limp.limbColliders = ragdoll.GetComponentsInChildren<tf::Collider>(true);
    limp.limbBodies = ragdoll.GetComponentsInChildren<tf::RigidBody>(true);
    // Bones are paired by index with the list below, so both must have the same length and order.
    // Parents come before children, because moving a parent afterwards would carry an already
    // placed child away.
    limp.poseFrom = {&model.transform(), &hips.transform(), &head.transform()};
    limp.poseTo = {&ragdoll.transform(), &ragHips.transform(), &ragHead.transform()};
    limp.poseCopy = RagdollSwitch::PoseCopy::AfterWaking;
    limp.renderers = root.GetComponentsInChildren<tf::MeshRenderer>(true);
    movement.dust = tf::Template([](tf::Scene& s) -> tf::GameObject& {
        tf::GameObject& puff = s.CreateObject("Dust");
        // Plays by itself when a copy appears, so nothing else has to start it.
        puff.AddComponent<tf::ParticleSystem>().playOnAwake = true;
        return puff;
    });
    return root;
}

/// A rival's figure, tagged "Enemy": body with capsule and main box, an animated model whose two
/// bones carry kinematic bodies, and a ragdoll of two bones; the ragdoll's hips hold the body on
/// a joint while it lies there.
inline tf::GameObject& BuildRival(tf::Scene& scene, const std::string& name = "Rival") {
    tf::GameObject& root = scene.CreateObject(name);
    root.SetTag("Enemy");
    auto& rb = root.AddComponent<tf::RigidBody>(4.0f);
    rb.SetFreezeRotation(true);
    auto& capsule = root.AddComponent<tf::CapsuleCollider>(0.35f, 1.6f, 1, glm::vec3(0.0f, 0.8f, 0.0f));
    // Spans 0.05 to 1.55 in height, just inside the capsule's 0 to 1.6, so the capsule is what
    // rests on the ground.
    auto& box = root.AddComponent<tf::BoxCollider>(glm::vec3(0.5f, 1.5f, 0.5f), glm::vec3(0.0f, 0.8f, 0.0f));
    auto& enemy = root.AddComponent<EnemyBase>();
    auto& limp = root.AddComponent<RagdollSwitch>();
    enemy.speed = 3.0f;
    enemy.rbd = &rb;
    enemy.fpsCapsule = &capsule;
    enemy.ragdollSwitch = &limp;
    limp.body = &rb;
    // Both shapes are switched together; one left on would keep the fallen figure standing.
    limp.standingColliders = {&capsule, &box};

    tf::GameObject& anim = Child(scene, "Anim", root, glm::vec3(0.0f, 0.9f, 0.0f));
    limp.model = &anim;
    enemy.animator = &anim.AddComponent<tf::Animator>();
    limp.animator = enemy.animator;
    tf::GameObject& animHips = Child(scene, "AnimHips", anim);
    // Kinematic, so the animated bone follows its model and does not fall under gravity.
    animHips.AddComponent<tf::RigidBody>(0.5f, true);
    animHips.AddComponent<tf::SphereCollider>(0.25f);
    animHips.AddComponent<tf::MeshRenderer>(tf::MeshKind::Sphere, glm::vec4(1.0f));
    tf::GameObject& animHead = Child(scene, "AnimHead", animHips, glm::vec3(0.0f, 0.6f, 0.0f));
    animHead.AddComponent<tf::RigidBody>(0.3f, true);
    animHead.AddComponent<tf::SphereCollider>(0.2f);

    // At the same height as the animated model, so the matching bones of both copies start in the
    // same places.
    tf::GameObject& ragdoll = Child(scene, "Ragdoll", root, glm::vec3(0.0f, 0.9f, 0.0f));
    limp.ragdoll = &ragdoll;
    tf::GameObject& ragHips = Child(scene, "RagHips", ragdoll);
    auto& hipsBody = ragHips.AddComponent<tf::RigidBody>(1.0f);
    ragHips.AddComponent<tf::SphereCollider>(0.25f);
    ragHips.AddComponent<RagdollActive>().mainRigid = &hipsBody;
    // Both ragdoll bones carry this check and point at the same rival, so either of them can
    // report for it.
    ragHips.AddComponent<RagdollCheckDie>().enemy = &enemy;
    // Ties the hips to the root body, and the head is tied to the hips below, so the chain runs
    // head, hips, root and the parts stay together.
    ragHips.AddComponent<tf::ConeTwistJoint>().SetConnectedBody(&rb);
    tf::GameObject& ragHead = Child(scene, "RagHead", ragHips, glm::vec3(0.0f, 0.6f, 0.0f));
    ragHead.AddComponent<tf::RigidBody>(0.6f);
    ragHead.AddComponent<tf::SphereCollider>(0.2f);
    ragHead.AddComponent<RagdollCheckDie>().enemy = &enemy;
    ragHead.AddComponent<tf::ConeTwistJoint>().SetConnectedBody(&hipsBody);

    // For a rival the limb parts are those of the animated model, not of the ragdoll as for the
    // player.
    limp.limbColliders = anim.GetComponentsInChildren<tf::Collider>(true);
    limp.limbBodies = anim.GetComponentsInChildren<tf::RigidBody>(true);
    enemy.allBonesInRagdoll = ragdoll.GetComponentsInChildren<tf::Collider>(true);
    // Pairs bones by their order in the two searches: both trees hold hips above head, so index 0
    // joins the hips and index 1 the heads. The double bound stops at the shorter list if one tree
    // gets a collider the other lacks.
    for (size_t i = 0; i < limp.limbColliders.size() && i < enemy.allBonesInRagdoll.size(); ++i) {
        limp.poseFrom.push_back(&limp.limbColliders[i]->transform());
        limp.poseTo.push_back(&enemy.allBonesInRagdoll[i]->transform());
    }
    limp.showsModelOnGettingUp = true;
    limp.renderers = root.GetComponentsInChildren<tf::MeshRenderer>(true);
    return root;
}

inline tf::Template PlayerTemplate() {
    return tf::Template(&BuildPlayer);
}
inline tf::Template RivalTemplate(const std::string& name = "Rival") {
    // The name is captured by value, because the template is used after the argument is gone.
    return tf::Template([name](tf::Scene& s) -> tf::GameObject& { return BuildRival(s, name); });
}

/// A fresh temporary folder for the preference store, removed with the world.
inline std::filesystem::path FreshFolder() {
    // The process id separates test programs running at once, and the counter separates worlds
    // within one program: process 4321 gets names ending in 4321-0, then 4321-1.
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tilefall-characters-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// The game scene around the characters. The round loop is present but disabled, so it never
/// runs its rounds: a test sets `gm->state` itself. The board is built for `level`.
struct World {
    /// Keeps the board's chatter out of the test output; warnings and errors still show.
    struct QuietLog {
        // The sink found on entry, put back on exit. As the first member of World, this object is
        // set up before everything else and destroyed last, so the scene's construction and
        // teardown are covered too.
        tf::Log::Sink previous;
        QuietLog()
            : previous(tf::Log::SetSink([](tf::LogLevel level, std::string_view line) {
                  // The line is a view without a guaranteed terminating zero, so its length is
                  // passed to the print call.
                  if (level != tf::LogLevel::Info)
                      std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
              })) {}
        ~QuietLog() { tf::Log::SetSink(previous); }
    } quiet;
    std::filesystem::path prefs;
    // Owns every object the pointers below refer to; they are valid only while it lives.
    std::unique_ptr<tf::Scene> scene;
    GameManager* gm = nullptr;
    TestJoystick* joystick = nullptr;
    GroundGenerate* ground = nullptr;
    SoundManager* sound = nullptr;
    EmojiPopupPool* pool = nullptr;
    CameraFollow* rig = nullptr;
    tf::Camera* camera = nullptr;
    UiController* ui = nullptr;
    tf::GameObject* deathZone = nullptr;

    // The preference folder is made before the body runs, because the store is opened in it first.
    // `seed` fixes the random draws, so two worlds with the same arguments start from the same
    // generator state.
    explicit World(int level = 2, std::uint32_t seed = 7) : prefs(FreshFolder()) {
        tf::PreferenceStore::Open(prefs);
        // Static values survive from one test to the next, so they are reset and then loaded from
        // the empty store. The level is set afterwards, or these calls would replace it.
        Utils::ResetToDefaults();
        Utils::LoadData();
        Utils::set_pLevel(level);
        tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
        // Seeded before anything is built, so random choices made while generating the board
        // repeat as well.
        tf::Random::InitState(seed);
        // These two are static as well and would otherwise carry over from the previous test.
        EnemyBase::IsOnSound = true;
        Vibrator::ResetCounts();
        scene = std::make_unique<tf::Scene>("Gameplay");
        tf::Scene& s = *scene;
        // The layer gets its name before any object is created, so code that looks it up by name
        // can find it.
        s.System<tf::PhysicsWorld>().layers().SetLayerName(9, "Dead");

        {
            // Closed before the board is generated, so by then all managers exist and are wired to
            // each other.
            tf::Scene::BuildScope build(s);
            tf::GameObject& manager = s.CreateObject("GameManager");
            gm = &manager.AddComponent<GameManager>();
            gm->SetEnabled(false);

            tf::GameObject& ui_ = s.CreateObject("UiController");
            ui = &ui_.AddComponent<UiController>();
            ui->SetEnabled(false);

            tf::GameObject& stick = s.CreateObject("Joystick");
            joystick = &stick.AddComponent<TestJoystick>();
            gm->mainJoystick = joystick;

            tf::GameObject& board = s.CreateObject("Board");
            ground = &board.AddComponent<GroundGenerate>();
            ground->cubePrefab = tf::Template(&BuildTile);
            for (int i = 0; i < 6; ++i)
                ground->listTextures.push_back(tf::MakeTexture("emoji:" + std::to_string(i)));
            gm->groundControl = ground;

            tf::GameObject& audio = s.CreateObject("Sound");
            sound = &audio.AddComponent<SoundManager>();
            // Each source sits on its own child object, so a test can watch one kind of sound
            // apart from the others.
            sound->sfxSound = &Child(s, "Sfx", audio).AddComponent<tf::AudioSource>();
            sound->sfxWalking = &Child(s, "Walking", audio).AddComponent<tf::AudioSource>();
            sound->bgSound = &Child(s, "Music", audio).AddComponent<tf::AudioSource>();
            sound->clockSound = &Child(s, "Clock", audio).AddComponent<tf::AudioSource>();
            sound->uiSound = &Child(s, "Ui", audio).AddComponent<tf::AudioSource>();
            // Tones generated in code, so no sound files are needed.
            sound->walking = tf::AudioClip::Tone("walking", 200.0f, 0.25f);
            sound->impact = tf::AudioClip::Tone("impact", 100.0f, 0.1f);
            sound->win = tf::AudioClip::Tone("win", 600.0f, 0.5f);

            tf::GameObject& effects = s.CreateObject("Effects");
            pool = &effects.AddComponent<EmojiPopupPool>();
            pool->emojiPrefab = tf::Template([](tf::Scene& sc) -> tf::GameObject& {
                tf::GameObject& o = sc.CreateObject("Emoji");
                auto& particles = o.AddComponent<tf::ParticleSystem>();
                particles.duration = 0.5f;
                o.AddComponent<tf::MeshRenderer>(tf::MeshKind::Quad, glm::vec4(1.0f));
                o.AddComponent<EmojiParticleSystem>().mainParticle = &particles;
                return o;
            });
            pool->bloodEffectPrefab = tf::Template([](tf::Scene& sc) -> tf::GameObject& {
                tf::GameObject& o = sc.CreateObject("Blood");
                o.AddComponent<tf::ParticleSystem>().duration = 0.5f;
                return o;
            });
            pool->listTextureEmoji = {tf::MakeTexture("emoji:a"), tf::MakeTexture("emoji:b")};

            tf::GameObject& cam = s.CreateObject("Main Camera");
            cam.SetTag("MainCamera");
            camera = &cam.AddComponent<tf::Camera>();
            gm->mainCamera = &cam;
            tf::GameObject& rigObject = s.CreateObject("CameraRig");
            rig = &rigObject.AddComponent<CameraFollow>();
            rig->camTransform = &rigObject.transform();

            deathZone = &s.CreateObject("DeathZone");
            deathZone->SetTag("DeadArea");
            // The box is 2 units high, so its centre lies 1 below the wanted top: centre -10 gives
            // a top face at -9.
            deathZone->transform().SetPosition(glm::vec3(0.0f, kDeathZoneTop - 1.0f, 0.0f));
            deathZone->AddComponent<tf::BoxCollider>(glm::vec3(80.0f, 2.0f, 80.0f)).SetTrigger(true);
        }
        ground->GenerateBoard(level);
    }
    ~World() {
        // The scene goes first, while the store is still open for anything its objects do on
        // destruction. Left to the member's own destructor, it would go only after the store was
        // closed and the folder removed.
        scene.reset();
        tf::PreferenceStore::Close();
        // With an error code the removal reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(prefs, ignored);
    }
    // A copy would share the raw pointers and would close the same store twice.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->Frame(kFrame);
    }
    /// Runs whole frames for about `s` seconds.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    /// The centre of the board's tile at row i, column j, on its top face.
    glm::vec3 TileTop(int i, int j) const {
        // Tiles are stored row by row: with W = 3, row 1 and column 1 give index 4, the middle
        // tile. An index past the end throws, but a column of W or more within the list quietly
        // lands in a later row, so j must stay below W.
        const CubeObject* tile = ground->cubeObjects.at(static_cast<size_t>(i * ground->W + j)).get();
        // Half the block's height of 1, from the tile's centre up to its top face.
        return tile->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f);
    }

    /// The player copied from its template at `at`, as the round loop places it, and made the
    /// round loop's character.
    CharacterMovement& SpawnPlayer(const glm::vec3& at) {
        // The quaternion takes w first, so this is no rotation.
        tf::GameObject& made = PlayerTemplate().Instantiate(*scene, at, glm::quat(1, 0, 0, 0));
        // A second call makes the newer figure the current character; the earlier one stays in the
        // scene.
        gm->mainCurrentCharacter = made.GetComponent<CharacterMovement>();
        return *gm->mainCurrentCharacter;
    }
    // Placed directly in the scene and not added to any roster's list, so a test that needs
    // EnemySpawn to count its rivals has to let the roster create them.
    EnemyBase& SpawnRival(const glm::vec3& at, const std::string& name = "Rival") {
        tf::GameObject& made = RivalTemplate(name).Instantiate(*scene, at, glm::quat(1, 0, 0, 0));
        return *made.GetComponent<EnemyBase>();
    }
};

}  // namespace figures
