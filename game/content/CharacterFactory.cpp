/*
 * Turns a skin's look into stick figures made of primitive meshes, with or without physics.
 * Measure converts the look into lengths, Skeleton converts those into one layout per bone, and
 * BuildFigure creates nodes and meshes from both. The player and rival templates build the figure
 * twice under one root body: an animated "Model" and an inactive "Ragdoll" with dynamic bodies and
 * joints. They then hand both copies to RagdollSwitch, paired node by node. That pairing relies on
 * the two copies coming from the same look, proportions and skeleton, so their trees match in
 * shape and order.
 */
#include "game/content/CharacterFactory.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/characters/CharacterMovement.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/FootGrip.h"
#include "game/characters/JoystickControl.h"
#include "game/characters/RagdollActive.h"
#include "game/characters/RagdollCheckDie.h"
#include "game/characters/RagdollRig.h"
#include "game/characters/RagdollSleeper.h"
#include "game/characters/RagdollSwitch.h"
#include "game/characters/StickFigurePose.h"

namespace {

using Bone = StickFigurePose::Bone;
// Sizes the arrays of layouts, bone objects and bodies, which are all indexed by Bone. Index i
// must mean the same bone in each of them.
constexpr std::size_t kBones = StickFigurePose::kBoneCount;

/// Eyes: a dark navy, linear RGBA.
const glm::vec4 kEyeColor{0.012f, 0.012f, 0.04f, 1.0f};
/// Ragdoll bones lose spin quickly, so a limp figure settles instead of rocking, per second.
constexpr float kBoneDrag = 0.05f;
constexpr float kBoneAngularDrag = 3.0f;

/// The figure's measurements for a look, world units (meshes and colliders agree on them).
/// Meshes assume the renderer's unit capsule and sphere fit a unit cube (capsule along y).
struct Proportions {
    // Rises and drops are measured from the node a part hangs on: hipDrop from the pelvis,
    // chestRise from the pelvis up to the chest, neckRise and shoulderRise from the chest's lower
    // end. armSpread is in degrees and massScale is a plain factor.
    float legRadius, thighLength, shinLength, hipX, hipDrop, pelvisHeight, pelvisRadius;
    float chestRise, chestLength, chestRadius;
    float neckRise, headRadius;
    float shoulderX, shoulderRise, armRadius, upperArmLength, lowerArmLength, armSpread;
    float height, capsuleRadius, massScale;
};

// The look's factors are clamped before anything is derived, so an extreme skin cannot produce
// degenerate shapes or masses. Lengths scale with height alone, while limb and body radii also
// scale with girth.
Proportions Measure(const SkinLook& look) {
    const float s = std::clamp(look.height, SkinLook::kMinHeight, SkinLook::kMaxHeight);
    const float g = std::clamp(look.girth, SkinLook::kMinGirth, SkinLook::kMaxGirth);
    const float h = std::clamp(look.headSize, SkinLook::kMinHeadSize, SkinLook::kMaxHeadSize);
    Proportions p{};
    p.legRadius = 0.07f * g * s;
    p.thighLength = 0.40f * s;
    p.shinLength = 0.42f * s;
    // The legs stand apart by a few centimetres whatever their girth.
    p.hipX = std::max(0.09f * s, p.legRadius + 0.03f * s);
    p.hipDrop = 0.05f * s;
    // Puts the hip joints exactly one straight leg above the root's origin: 0.40 + 0.42 + 0.05 =
    // 0.87 for the pelvis at factor 1, and 0.82 for the hips after hipDrop. The origin is
    // therefore at the soles.
    p.pelvisHeight = p.thighLength + p.shinLength + p.hipDrop;
    p.pelvisRadius = 0.10f * g * s;
    p.chestRise = 0.04f * s;
    p.chestLength = 0.50f * s;
    p.chestRadius = 0.12f * g * s;
    p.neckRise = p.chestLength + 0.02f * s;
    p.headRadius = 0.135f * h * s;
    p.armRadius = 0.05f * g * s;
    // The shoulder sits outside the chest by the arm's own radius plus a small gap, so a wide
    // girth pushes the arms outwards instead of sinking them into the chest.
    p.shoulderX = p.chestRadius + p.armRadius + 0.015f * s;
    p.shoulderRise = p.chestLength - 0.06f * s;
    p.upperArmLength = 0.30f * s;
    p.lowerArmLength = 0.30f * s;
    // The arms hang a little away from the body, clear of the hips.
    p.armSpread = 12.0f;
    // With the three factors at 1 this is 0.87 + 0.04 + 0.52 + 0.27 = 1.70, the height that the
    // cape and backpack divide by to scale themselves.
    p.height = p.pelvisHeight + p.chestRise + p.neckRise + 2.0f * p.headRadius;
    // Wide enough to cover the shoulders and half an arm's thickness beyond the shoulder joint:
    // 0.185 + 0.025 = 0.21 at factor 1. A very thin figure falls back to 0.18 times the height
    // factor, so its standing capsule does not become a needle.
    p.capsuleRadius = std::max(0.18f * s, p.shoulderX + 0.5f * p.armRadius);
    // Half of the mass ignores girth, so doubling the girth factor from 1 to 2 raises the mass by
    // half, not twofold.
    p.massScale = s * (0.5f + 0.5f * g);
    return p;
}

glm::quat Rz(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// None belongs to the pelvis, which starts the chain and has no parent bone to be joined to.
// AddRagdoll skips it.
enum class JointKind { None, Hinge, ConeTwist };

/// One bone of the figure: where it hangs, its shape, and how the ragdoll joins it to its parent.
struct BoneLayout {
    int parent = -1;  // a Bone, or -1 for the Hips node
    // Position of the bone's node in its parent's space. The node is the joint itself, so rotating
    // it swings the limb about its upper end.
    glm::vec3 local{0.0f};
    glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
    tf::Collider::Shape shape;
    // Offset from the joint to the middle of the shape. The collider uses it, and so do the bone's
    // own limb, chest and head meshes, which keeps what is seen and what collides together.
    glm::vec3 center{0.0f};
    float mass = 1.0f;  // kilograms
    JointKind joint = JointKind::None;
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
    // Hinge: lower, upper; cone twist: swing1, swing2, twist. Degrees from the standing pose.
    glm::vec3 limits{0.0f};
};

// The length is the full height including the round ends, as the limb meshes use it too. Direction
// 0 is x and 1 is y.
tf::Collider::Shape Capsule(float radius, float length, int direction = 1) {
    tf::Collider::Shape s;
    s.kind = tf::Collider::Shape::Kind::Capsule;
    s.radius = radius;
    s.height = length;
    s.direction = direction;
    return s;
}

tf::Collider::Shape Ball(float radius) {
    tf::Collider::Shape s;
    s.kind = tf::Collider::Shape::Kind::Sphere;
    s.radius = radius;
    return s;
}

/// A bone hanging from `parent` (a Bone, or -1 for the Hips node) at `local`, with no joint yet.
BoneLayout Hang(int parent, const glm::vec3& local, const tf::Collider::Shape& shape, const glm::vec3& center,
                float mass, const glm::quat& rest = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    BoneLayout b;
    b.parent = parent;
    b.local = local;
    b.rest = rest;
    b.shape = shape;
    b.center = center;
    b.mass = mass;
    return b;
}

/// Joined to its parent by a hinge about x, bending `lower`..`upper` degrees from standing.
BoneLayout Hinged(BoneLayout b, float lower, float upper) {
    b.joint = JointKind::Hinge;
    b.axis = glm::vec3(1.0f, 0.0f, 0.0f);
    b.limits = glm::vec3(lower, upper, 0.0f);
    return b;
}

/// Joined by a cone twist along `along` (the bone's direction), swinging first about x.
BoneLayout Coned(BoneLayout b, const glm::vec3& along, float swing1, float swing2, float twist) {
    // The twist axis runs along the bone, so the third limit restricts spinning about its own
    // length and the first two restrict how far it leans.
    b.joint = JointKind::ConeTwist;
    b.axis = along;
    b.swingAxis = glm::vec3(1.0f, 0.0f, 0.0f);
    b.limits = glm::vec3(swing1, swing2, twist);
    return b;
}

// Fills one layout per Bone in the standing pose. A bone's parent must come earlier in the enum
// than the bone itself, because BuildFigure looks the parent up among the nodes it has already
// created. At massScale 1 the masses add up to 55 kilograms.
std::array<BoneLayout, kBones> Skeleton(const Proportions& p) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f), down(0.0f, -1.0f, 0.0f);
    const float m = p.massScale;
    // Middle of a limb that hangs down from its joint: a 0.40 thigh has its centre at y = -0.20.
    // The chest grows upwards from its joint, so it takes the negated result.
    const auto below = [](float length) { return glm::vec3(0.0f, -0.5f * length, 0.0f); };
    const int pelvis = static_cast<int>(Bone::Pelvis), chest = static_cast<int>(Bone::Chest);
    std::array<BoneLayout, kBones> b{};
    // Knees fold back with positive hinge angles, elbows forward with negative ones.
    b[Bone::Pelvis] = Hang(-1, glm::vec3(0.0f), Capsule(p.pelvisRadius, 2.0f * (p.hipX + p.pelvisRadius), 0),
                           glm::vec3(0.0f), 10.0f * m);
    b[Bone::Chest] = Coned(Hang(pelvis, glm::vec3(0.0f, p.chestRise, 0.0f),
                                Capsule(p.chestRadius, p.chestLength), -below(p.chestLength), 12.0f * m),
                           up, 25.0f, 20.0f, 15.0f);
    b[Bone::Head] = Coned(Hang(chest, glm::vec3(0.0f, p.neckRise, 0.0f), Ball(p.headRadius),
                               glm::vec3(0.0f, p.headRadius, 0.0f), 4.0f * m),
                          up, 35.0f, 30.0f, 35.0f);
    // The side doubles as the sign of x. The same sign in the shoulder's rotation leans both arms
    // outwards: at 12 degrees, a straight arm of 0.60 ends about 0.125 further out than its
    // shoulder.
    for (int side : {-1, 1}) {
        const Bone upper = side < 0 ? Bone::UpperArmL : Bone::UpperArmR;
        const Bone lower = side < 0 ? Bone::LowerArmL : Bone::LowerArmR;
        b[upper] = Coned(Hang(chest, glm::vec3(side * p.shoulderX, p.shoulderRise, 0.0f),
                              Capsule(p.armRadius, p.upperArmLength), below(p.upperArmLength), 2.5f * m,
                              Rz(side * p.armSpread)),
                         down, 80.0f, 70.0f, 30.0f);
        // The forearm starts where the upper arm ends and inherits its outward lean through the
        // parent, so it needs no rest rotation. The upper limit leaves 5 degrees of slack past
        // straight.
        b[lower] =
            Hinged(Hang(static_cast<int>(upper), glm::vec3(0.0f, -p.upperArmLength, 0.0f),
                        Capsule(0.9f * p.armRadius, p.lowerArmLength), below(p.lowerArmLength), 2.0f * m),
                   -140.0f, 5.0f);
    }
    for (int side : {-1, 1}) {
        const Bone upper = side < 0 ? Bone::UpperLegL : Bone::UpperLegR;
        const Bone lower = side < 0 ? Bone::LowerLegL : Bone::LowerLegR;
        b[upper] = Coned(Hang(pelvis, glm::vec3(side * p.hipX, -p.hipDrop, 0.0f),
                              Capsule(p.legRadius, p.thighLength), below(p.thighLength), 6.0f * m),
                         down, 60.0f, 30.0f, 15.0f);
        // The mirror image of the elbow's range: up to 130 degrees of folding back and 5 degrees
        // the other way, so the knee does not fold forwards.
        b[lower] = Hinged(Hang(static_cast<int>(upper), glm::vec3(0.0f, -p.thighLength, 0.0f),
                               Capsule(0.9f * p.legRadius, p.shinLength), below(p.shinLength), 4.0f * m),
                          -5.0f, 130.0f);
    }
    return b;
}

/// A figure's node tree and its bones.
struct Figure {
    tf::GameObject* root = nullptr;
    std::array<tf::GameObject*, kBones> bones{};
};

tf::MeshRenderer& Mesh(tf::GameObject& o, tf::MeshKind kind, const glm::vec4& color, const glm::vec3& scale,
                       const glm::vec3& offset = glm::vec3(0.0f)) {
    // The scale is the mesh's full size, because the unit meshes fit a unit cube. The offset moves
    // the drawing without moving the node, which has to stay on the joint.
    auto& r = o.AddComponent<tf::MeshRenderer>(kind, color, scale);
    r.meshOffset = offset;
    return r;
}

/// A node carrying one mesh.
tf::GameObject& Part(tf::Scene& scene, const char* name, tf::Transform& parent, const glm::vec3& local,
                     tf::MeshKind kind, const glm::vec4& color, const glm::vec3& scale,
                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    tf::GameObject& o = scene.CreateObject(name, &parent);
    o.transform().SetLocalPosition(local);
    o.transform().SetLocalRotation(rotation);
    Mesh(o, kind, color, scale);
    return o;
}

/// The accessory's meshes under one node named as the accessory; unknown names draw nothing.
void AddAccessory(tf::Scene& scene, const Figure& f, const SkinLook& look, const Proportions& p) {
    // A new accessory needs both an entry that IsKnownAccessory accepts and a branch below. With
    // the entry alone, the group node is created but stays empty.
    const std::string& name = look.accessory;
    if (name == "none" || !SkinLook::IsKnownAccessory(name)) return;
    const bool onBack = name == "cape" || name == "backpack";
    // The group sits at the bone's origin, so back items are measured from the bottom of the chest
    // and head items from the neck. As children of the bone, they follow it in the animated copy
    // and in the ragdoll alike.
    tf::Transform& bone = f.bones[onBack ? Bone::Chest : Bone::Head]->transform();
    tf::GameObject& group = scene.CreateObject(name, &bone);
    tf::Transform& at = group.transform();
    const glm::vec4& c = look.accent;
    const float r = p.headRadius;
    using K = tf::MeshKind;
    // Heights on the head count from the neck; the head's centre is at r.
    if (name == "cap") {
        // The head spans 0 to 2r. The dome spans 0.825r to 2.075r and is slightly wider than the
        // head, so it encloses the top without the two surfaces coinciding.
        Part(scene, "Dome", at, glm::vec3(0.0f, 1.45f * r, -0.02f * r), K::Sphere, c,
             glm::vec3(2.12f, 1.25f, 2.12f) * r);
        Part(scene, "Brim", at, glm::vec3(0.0f, 1.3f * r, 1.25f * r), K::RoundedCube, c,
             glm::vec3(1.3f, 0.1f, 0.8f) * r);
    } else if (name == "crown") {
        Part(scene, "Band", at, glm::vec3(0.0f, 1.95f * r, 0.0f), K::Cylinder, c,
             glm::vec3(1.5f, 0.35f, 1.5f) * r);
        // Places the four points at 45, 135, 225 and 315 degrees on a circle of 0.6r, inside the
        // band's radius of 0.75r. Their bases at 2.1r dip just below the band's top at 2.125r, so
        // no gap shows.
        for (int i = 0; i < 4; ++i) {
            const float a = glm::radians(45.0f + 90.0f * i);
            Part(scene, "Point", at, glm::vec3(0.6f * r * std::sin(a), 2.3f * r, 0.6f * r * std::cos(a)),
                 K::Cone, c, glm::vec3(0.28f, 0.4f, 0.28f) * r);
        }
    } else if (name == "horns") {
        // The rotation takes the opposite sign of the side, which tips an upright cone outwards.
        // The arms hang down and so need the same sign for the same effect.
        for (int side : {-1, 1})
            Part(scene, side < 0 ? "HornL" : "HornR", at, glm::vec3(side * 0.6f * r, 1.75f * r, 0.1f * r),
                 K::Cone, c, glm::vec3(0.3f, 0.65f, 0.3f) * r, Rz(-side * 30.0f));
    } else if (name == "cape") {
        // At a figure height of 1.70 the cloth is 0.75 long. Its top is level with the chest's top
        // at 0.50, so it reaches 0.25 below the chest's joint.
        const float length = 0.75f * p.height / 1.7f;
        Part(scene, "Cloth", at, glm::vec3(0.0f, p.chestLength - 0.5f * length, -(p.chestRadius + 0.02f)),
             K::Cube, c, glm::vec3(2.2f * p.chestRadius, length, 0.03f));
    } else if (name == "visor") {
        Part(scene, "Glass", at, glm::vec3(0.0f, 1.15f * r, 0.62f * r), K::Sphere, c,
             glm::vec3(1.7f, 0.45f, 0.8f) * r);
    } else if (name == "helmet") {
        // The shell is pushed back, so its front ends at 0.93r, behind the foremost point of the
        // face, while its back reaches 1.37r behind the centre.
        Part(scene, "Shell", at, glm::vec3(0.0f, 1.45f * r, -0.22f * r), K::Sphere, c,
             glm::vec3(2.2f, 1.6f, 2.3f) * r);
    } else if (name == "bow") {
        Part(scene, "Knot", at, glm::vec3(0.5f * r, 1.8f * r, 0.2f * r), K::Sphere, c, glm::vec3(0.25f) * r);
        for (int side : {-1, 1})
            Part(scene, side < 0 ? "LoopL" : "LoopR", at,
                 glm::vec3((0.5f + side * 0.3f) * r, 1.8f * r, 0.2f * r), K::Sphere, c,
                 glm::vec3(0.5f, 0.35f, 0.2f) * r, Rz(side * 20.0f));
    } else if (name == "halo") {
        // The ring's underside is at 2.47r, so it floats 0.47r above the head.
        Part(scene, "Ring", at, glm::vec3(0.0f, 2.5f * r, 0.0f), K::Cylinder, c,
             glm::vec3(1.4f, 0.06f, 1.4f) * r);
    } else if (name == "antenna") {
        // The stalk spans 1.9r to 2.5r, so its foot is sunk into the head and its tip ends inside
        // the ball.
        Part(scene, "Stalk", at, glm::vec3(0.0f, 2.2f * r, 0.0f), K::Cylinder, c,
             glm::vec3(0.08f, 0.6f, 0.08f) * r);
        Part(scene, "Ball", at, glm::vec3(0.0f, 2.55f * r, 0.0f), K::Sphere, c, glm::vec3(0.25f) * r);
    } else if (name == "tophat") {
        Part(scene, "Crown", at, glm::vec3(0.0f, 2.3f * r, 0.0f), K::Cylinder, c,
             glm::vec3(1.2f, 1.0f, 1.2f) * r);
        Part(scene, "Brim", at, glm::vec3(0.0f, 1.82f * r, 0.0f), K::Cylinder, c,
             glm::vec3(1.8f, 0.08f, 1.8f) * r);
    } else if (name == "backpack") {
        // The pack is 0.18 deep and centred 0.09 behind the chest's radius, so its inner face just
        // meets the back of the chest's collider.
        Part(scene, "Pack", at, glm::vec3(0.0f, 0.6f * p.chestLength, -(p.chestRadius + 0.09f)),
             K::RoundedCube, c, glm::vec3(1.6f * p.chestRadius, 0.35f * p.height / 1.7f, 0.18f));
    } else if (name == "mask") {
        Part(scene, "Cover", at, glm::vec3(0.0f, 0.65f * r, 0.72f * r), K::Sphere, c,
             glm::vec3(1.6f, 0.7f, 0.6f) * r);
    }
}

/// The figure's nodes and meshes, without physics.
Figure BuildFigure(tf::Scene& scene, tf::Transform* parent, const char* name, const SkinLook& look,
                   const Proportions& p, const std::array<BoneLayout, kBones>& skeleton) {
    // The nodes created and their order depend only on the look and the skeleton. Keep it so:
    // PlayerTemplate pairs two results by position in the tree, and a node added to one copy alone
    // would shift every later pair.
    Figure f;
    f.root = &scene.CreateObject(name, parent);
    tf::GameObject& hips = scene.CreateObject("Hips", &f.root->transform());
    // Lifts the hips so that the feet rest at the root's y = 0, where the standing capsule's lower
    // end is as well.
    hips.transform().SetLocalPosition(glm::vec3(0.0f, p.pelvisHeight, 0.0f));
    for (std::size_t i = 0; i < kBones; ++i) {
        const BoneLayout& b = skeleton[i];
        // Reads a bone created in an earlier pass of this loop. A parent with a higher index would
        // still be null here.
        tf::Transform& up =
            b.parent < 0 ? hips.transform() : f.bones[static_cast<std::size_t>(b.parent)]->transform();
        tf::GameObject& bone = scene.CreateObject(StickFigurePose::kBoneNames[i], &up);
        bone.transform().SetLocalPosition(b.local);
        bone.transform().SetLocalRotation(b.rest);
        f.bones[i] = &bone;
    }
    using K = tf::MeshKind;
    // Draws a limb from its collider's own radius, height and centre, so changing a limb in
    // Skeleton changes both together.
    auto limb = [&](Bone bone, const glm::vec4& color) {
        const BoneLayout& b = skeleton[bone];
        const float d = 2.0f * b.shape.radius;
        Mesh(*f.bones[bone], K::Capsule, color, glm::vec3(d, b.shape.height, d), b.center);
    };
    Mesh(*f.bones[Bone::Pelvis], K::Sphere, look.body,
         glm::vec3(1.9f * (p.hipX + p.pelvisRadius), 2.2f * p.pelvisRadius, 2.2f * p.pelvisRadius));
    // The chest is drawn flatter from front to back, 1.7 radii against 2.0 across, while its
    // collider stays round.
    Mesh(*f.bones[Bone::Chest], K::Capsule, look.body,
         glm::vec3(2.0f * p.chestRadius, p.chestLength, 1.7f * p.chestRadius), skeleton[Bone::Chest].center);
    Mesh(*f.bones[Bone::Head], K::Sphere, look.head, glm::vec3(2.0f * p.headRadius),
         skeleton[Bone::Head].center);
    for (Bone b : {Bone::UpperArmL, Bone::LowerArmL, Bone::UpperArmR, Bone::LowerArmR, Bone::UpperLegL,
                   Bone::LowerLegL, Bone::UpperLegR, Bone::LowerLegR})
        limb(b, look.limbs);

    // The face looks along +z, the figure's forward.
    const float r = p.headRadius;
    for (int side : {-1, 1}) {
        const glm::vec3 dir = glm::normalize(glm::vec3(side * 0.38f, 0.15f, 0.91f));
        Part(scene, side < 0 ? "EyeL" : "EyeR", f.bones[Bone::Head]->transform(),
             glm::vec3(0.0f, r, 0.0f) + dir * 0.93f * r, K::Sphere, kEyeColor,
             glm::vec3(0.2f, 0.26f, 0.12f) * r);
    }
    for (Bone b : {Bone::LowerArmL, Bone::LowerArmR})
        Part(scene, b == Bone::LowerArmL ? "HandL" : "HandR", f.bones[b]->transform(),
             glm::vec3(0.0f, -p.lowerArmLength, 0.0f), K::Sphere, look.head, glm::vec3(2.4f * p.armRadius));
    AddAccessory(scene, f, look, p);
    for (Bone b : {Bone::LowerLegL, Bone::LowerLegR}) {
        // The shin's radius sizes the foot. The foot is 1.4 of it high and centred 0.7 of it above
        // the shin's end, so its sole lands exactly at the figure's y = 0.
        const float leg = skeleton[b].shape.radius;
        Part(scene, b == Bone::LowerLegL ? "FootL" : "FootR", f.bones[b]->transform(),
             glm::vec3(0.0f, -p.shinLength + 0.7f * leg, 0.9f * leg), K::Sphere, look.accent,
             glm::vec3(2.4f, 1.4f, 3.6f) * leg);
    }
    return f;
}

/// The layer named `name`, else `preferred` (or the first free one above it) named so.
int NamedLayer(tf::PhysicsLayers& layers, const char* name, int preferred) {
    // Looking the name up first makes repeated calls harmless, which matters because each spawned
    // character configures the layers again. If the preferred slot 8, say, holds another name and
    // 9 is empty, the name goes to 9 and later calls find it there. With no empty slot from the
    // preferred one upwards, the result is 0 and nothing is named.
    const int named = layers.NameToLayer(name);
    if (named >= 0) return named;
    for (int layer = preferred; layer < tf::PhysicsLayers::kCount; ++layer)
        if (layers.LayerToName(layer).empty()) {
            layers.SetLayerName(layer, name);
            return layer;
        }
    return 0;
}

tf::Collider& AddCollider(tf::GameObject& o, const BoneLayout& b) {
    // Any shape that is not a sphere becomes a capsule, so a new shape kind in Skeleton needs its
    // own branch here.
    if (b.shape.kind == tf::Collider::Shape::Kind::Sphere)
        return o.AddComponent<tf::SphereCollider>(b.shape.radius, b.center);
    return o.AddComponent<tf::CapsuleCollider>(b.shape.radius, b.shape.height, b.shape.direction, b.center);
}

// Reaches the nodes that exist at the time of the call, so it has to run after the figure is
// complete. Accessories, hands and feet get the layer too.
void SetLayer(tf::GameObject& root, int layer) {
    for (tf::Transform* t : CharacterFactory::Nodes(root.transform()))
        t->gameObject().SetLayer(layer);
}

// The animator and the pose share the copy's root, and the pose gets its bones in Bone order. The
// ragdoll copy is not given either, since its joints and bodies move it.
tf::Animator& AddPose(const Figure& f) {
    auto& animator = f.root->AddComponent<tf::Animator>();
    auto& pose = f.root->AddComponent<StickFigurePose>();
    pose.animator = &animator;
    for (std::size_t i = 0; i < kBones; ++i)
        pose.bones[i] = &f.bones[i]->transform();
    return animator;
}

/// Kinematic bodies and disabled colliders on the bones of an animated rival: the animation
/// carries them, and they mirror the ragdoll's colliders one for one.
void AddKinematicBones(const Figure& f, const std::array<BoneLayout, kBones>& skeleton, int layer) {
    // Gives every bone exactly one body and one collider, in the same places as AddRagdoll does.
    // RivalTemplate matches the two collider lists by index, so a bone left out here would pair
    // the wrong limbs.
    for (std::size_t i = 0; i < kBones; ++i) {
        tf::GameObject& o = *f.bones[i];
        o.SetTag("Enemy");
        o.AddComponent<tf::RigidBody>(skeleton[i].mass, true);
        // Disabled from the start, so a standing rival collides through its root capsule alone.
        // RagdollSwitch receives these colliders as its limb colliders.
        AddCollider(o, skeleton[i]).SetEnabled(false);
    }
    SetLayer(*f.root, layer);
}

/// Dynamic bodies, colliders and joints on the bones of a ragdoll copy, its rig and its sleeper.
RagdollSleeper& AddRagdoll(const Figure& f, const std::array<BoneLayout, kBones>& skeleton,
                           tf::RigidBody& root, int layer) {
    // Bodies come first and joints in a second pass, so that a joint finds its parent's body
    // whatever the order of the bones.
    std::array<tf::RigidBody*, kBones> bodies{};
    for (std::size_t i = 0; i < kBones; ++i) {
        tf::GameObject& o = *f.bones[i];
        auto& body = o.AddComponent<tf::RigidBody>(skeleton[i].mass);
        body.SetDrag(kBoneDrag);
        body.SetAngularDrag(kBoneAngularDrag);
        AddCollider(o, skeleton[i]);
        bodies[i] = &body;
    }
    for (std::size_t i = 0; i < kBones; ++i) {
        const BoneLayout& b = skeleton[i];
        // Besides having nothing to join, the pelvis has parent -1, which would index far outside
        // the array in the next line. A bone with a joint must therefore have a real parent bone.
        if (b.joint == JointKind::None) continue;
        tf::RigidBody* parent = bodies[static_cast<std::size_t>(b.parent)];
        if (b.joint == JointKind::Hinge) {
            auto& hinge = f.bones[i]->AddComponent<tf::HingeJoint>();
            hinge.SetAxis(b.axis);
            hinge.SetLimits(b.limits.x, b.limits.y);
            hinge.SetConnectedBody(parent);
        } else {
            auto& cone = f.bones[i]->AddComponent<tf::ConeTwistJoint>();
            cone.SetAxis(b.axis);
            cone.SetSwingAxis(b.swingAxis);
            cone.SetLimits(b.limits.x, b.limits.y, b.limits.z);
            cone.SetConnectedBody(parent);
        }
    }
    SetLayer(*f.root, layer);

    auto& rig = f.root->AddComponent<RagdollRig>();
    // The rig's root is the character's standing body, not one of the bones, while mainBody is the
    // pelvis, the bone that the rest of the chain hangs from.
    rig.root = &root;
    rig.mainBody = bodies[Bone::Pelvis];
    for (std::size_t i = 0; i < kBones; ++i) {
        tf::Transform& t = f.bones[i]->transform();
        // Records each bone's local position and rotation now, while the figure still stands as
        // built. Running this after the ragdoll has moved would store a fallen pose as the rest
        // pose.
        rig.bones.push_back(
            {&t, bodies[i], f.bones[i]->GetComponent<tf::Collider>(), t.localPosition(), t.localRotation()});
    }
    // Returned so that the caller can tell the sleeper whose ragdoll it is: the player's template
    // sets its player, the rival's its enemy.
    auto& sleeper = f.root->AddComponent<RagdollSleeper>();
    sleeper.bodies.assign(bodies.begin(), bodies.end());
    return sleeper;
}

/// The frictionless root's grip on a tile's top, off while the ragdoll is limp.
void AddFootGrip(tf::GameObject& root, tf::RigidBody& body, const tf::GameObject& ragdoll) {
    auto& grip = root.AddComponent<FootGrip>();
    grip.body = &body;
    grip.ragdoll = &ragdoll;
}

}  // namespace

// Lists the subtree parent first, in child order, whether or not the objects are active. Children
// go onto the stack in reverse so that the first one is popped first: a root with children A and
// B, where A has a child C, gives root, A, C, B. Two trees of the same shape therefore line up
// index by index.
std::vector<tf::Transform*> CharacterFactory::Nodes(tf::Transform& root) {
    std::vector<tf::Transform*> out;
    std::vector<tf::Transform*> todo{&root};
    while (!todo.empty()) {
        tf::Transform* t = todo.back();
        todo.pop_back();
        out.push_back(t);
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            todo.push_back(*it);
    }
    return out;
}

// Uses the same clamped measurements as the figure itself, so the height is known without building
// anything.
float CharacterFactory::FigureHeight(const SkinLook& look) {
    return Measure(look).height;
}

// Characters share these layers, so the rules hold between figures as well as within one: the
// limbs of two ragdolls pass through each other too. Both templates call this before creating any
// body, so the pairs are already ignored when the colliders appear.
int CharacterFactory::ConfigureLayers(tf::PhysicsLayers& layers) {
    const int ragdoll = NamedLayer(layers, kRagdollLayerName, kRagdollLayer);
    const int dead = NamedLayer(layers, kDeadLayerName, kDeadLayer);
    const int frame = NamedLayer(layers, kFrameLayerName, kFrameLayer);
    // Limbs of one figure pass through each other (no start-up tangles, fewer contacts), and the
    // dead pile up in the death zone without touching.
    layers.IgnoreLayerCollision(ragdoll, ragdoll);
    layers.IgnoreLayerCollision(ragdoll, dead);
    layers.IgnoreLayerCollision(dead, dead);
    // Arena frames let limbs and the dead through. The templates do not put the standing root on
    // any of these layers, so its capsule is not covered by these rules.
    layers.IgnoreLayerCollision(frame, ragdoll);
    layers.IgnoreLayerCollision(frame, dead);
    return ragdoll;
}

tf::Template CharacterFactory::PlayerTemplate(const std::string& skin, const SkinLook& look,
                                              tf::Template dust) {
    // Everything is captured by value, so the template stays usable after the caller's skin and
    // look are gone. Nothing is built until the template is run in a scene.
    return tf::Template([skin, look, dust](tf::Scene& scene) -> tf::GameObject& {
        const int layer = ConfigureLayers(scene.System<tf::PhysicsWorld>().layers());
        const Proportions p = Measure(look);
        // Both copies are built from this one skeleton, which is what makes them twins.
        const auto skeleton = Skeleton(p);

        tf::GameObject& root = scene.CreateObject(skin);
        auto& rb = root.AddComponent<tf::RigidBody>(kPlayerMass);
        // The root must stay upright, so physics may not turn it. Falling over is left to the
        // separate bodies of the ragdoll.
        rb.SetFreezeRotation(true);
        rb.SetFriction(kRootFriction);
        auto& capsule = root.AddComponent<tf::CapsuleCollider>(p.capsuleRadius, p.height, 1,
                                                               glm::vec3(0.0f, 0.5f * p.height, 0.0f));
        // The controller ahead of the body, so the body reads what the joystick says this step.
        auto& control = root.AddComponent<JoystickControl>();
        auto& mover = root.AddComponent<CharacterMovement>();
        // The joystick writes straight into the mover's intent. The pointer leads into a component
        // of the same object, so replacing the mover means setting it again.
        control.intent = &mover.intent;
        auto& limp = root.AddComponent<RagdollSwitch>();

        const Figure model = BuildFigure(scene, &root.transform(), "Model", look, p, skeleton);
        tf::Animator& animator = AddPose(model);
        const Figure ragdoll = BuildFigure(scene, &root.transform(), "Ragdoll", look, p, skeleton);
        AddRagdoll(ragdoll, skeleton, rb, layer).player = &mover;
        // The ragdoll waits inactive until the switch wakes it; left active, its bodies would
        // start falling beside the animated model. This comes after its parts are added and its
        // rest pose is recorded.
        ragdoll.root->SetActive(false);
        AddFootGrip(root, rb, *ragdoll.root);

        // What a scene editor would gather: colliders, bodies and nodes of the two copies, every renderer.
        mover.speed = kPlayerSpeed;
        mover.rb = &rb;
        mover.animator = &animator;
        mover.mainCollider = &capsule;
        mover.ragdollSwitch = &limp;
        mover.dust = dust;
        limp.body = &rb;
        limp.standingColliders = {&capsule};
        limp.animator = &animator;
        limp.model = model.root;
        limp.ragdoll = ragdoll.root;
        // The ragdoll is already inactive here, so the search must pass true to include inactive
        // objects. For the player the limbs handed over are the ragdoll's own, because the model
        // has no colliders or bodies.
        limp.limbColliders = ragdoll.root->GetComponentsInChildren<tf::Collider>(true);
        limp.limbBodies = ragdoll.root->GetComponentsInChildren<tf::RigidBody>(true);
        // Every node of the model onto its twin in the ragdoll, once the ragdoll is awake.
        limp.poseFrom = Nodes(model.root->transform());
        limp.poseTo = Nodes(ragdoll.root->transform());
        limp.poseCopy = RagdollSwitch::PoseCopy::AfterWaking;
        // Gathered from the root once both copies exist, so it holds the renderers of the model
        // and the ragdoll. Meshes added to the character later are not in the list.
        limp.renderers = root.GetComponentsInChildren<tf::MeshRenderer>(true);
        return root;
    });
}

// Follows the player's recipe with three differences: EnemyBase takes the place of the joystick
// and mover, the animated model also carries bodies and colliders, and the pose is copied before
// the ragdoll wakes.
tf::Template CharacterFactory::RivalTemplate(const std::string& skin, const SkinLook& look) {
    return tf::Template([skin, look](tf::Scene& scene) -> tf::GameObject& {
        const int layer = ConfigureLayers(scene.System<tf::PhysicsWorld>().layers());
        const Proportions p = Measure(look);
        const auto skeleton = Skeleton(p);

        tf::GameObject& root = scene.CreateObject(skin);
        root.SetTag("Enemy");
        auto& rb = root.AddComponent<tf::RigidBody>(kRivalMass);
        rb.SetFreezeRotation(true);
        rb.SetFriction(kRootFriction);
        auto& capsule = root.AddComponent<tf::CapsuleCollider>(p.capsuleRadius, p.height, 1,
                                                               glm::vec3(0.0f, 0.5f * p.height, 0.0f));
        auto& enemy = root.AddComponent<EnemyBase>();
        auto& limp = root.AddComponent<RagdollSwitch>();

        const Figure model = BuildFigure(scene, &root.transform(), "Model", look, p, skeleton);
        tf::Animator& animator = AddPose(model);
        AddKinematicBones(model, skeleton, layer);
        const Figure ragdoll = BuildFigure(scene, &root.transform(), "Ragdoll", look, p, skeleton);
        AddRagdoll(ragdoll, skeleton, rb, layer).enemy = &enemy;
        // Tags and watches every limb, not just the root, so that whatever a limb touches can be
        // traced to the same enemy.
        for (tf::GameObject* bone : ragdoll.bones) {
            bone->SetTag("Enemy");
            bone->AddComponent<RagdollCheckDie>().enemy = &enemy;
        }
        tf::RigidBody* pelvis = ragdoll.bones[Bone::Pelvis]->GetComponent<tf::RigidBody>();
        ragdoll.bones[Bone::Pelvis]->AddComponent<RagdollActive>().mainRigid = pelvis;
        ragdoll.root->SetActive(false);
        AddFootGrip(root, rb, *ragdoll.root);

        enemy.rbd = &rb;
        enemy.speed = kRivalSpeed;
        enemy.animator = &animator;
        // Collected from the inactive ragdoll in tree order. The pairing below depends on the
        // model's list having that same order.
        enemy.allBonesInRagdoll = ragdoll.root->GetComponentsInChildren<tf::Collider>(true);
        enemy.fpsCapsule = &capsule;
        enemy.ragdollSwitch = &limp;
        limp.body = &rb;
        limp.standingColliders = {&capsule};
        limp.animator = &animator;
        limp.model = model.root;
        limp.ragdoll = ragdoll.root;
        // The animated model's bone colliders and bodies: they mirror the ragdoll's one for one,
        // and the pose goes from each to its twin before the ragdoll wakes.
        const std::vector<tf::Collider*> animated = model.root->GetComponentsInChildren<tf::Collider>(true);
        // Unlike the player's, these limbs belong to the animated model. The ragdoll's colliders
        // are reached through enemy.allBonesInRagdoll instead.
        limp.limbColliders = animated;
        limp.limbBodies = model.root->GetComponentsInChildren<tf::RigidBody>(true);
        // Walks both lists in step and stops at the shorter one. Pairing by collider covers just
        // the bones; eyes, hands, feet and accessories have no collider and follow their bone. The
        // "Hips" node and the copy's root are not paired either, whereas the player's lists
        // include them.
        for (size_t i = 0; i < animated.size() && i < enemy.allBonesInRagdoll.size(); ++i) {
            limp.poseFrom.push_back(&animated[i]->transform());
            limp.poseTo.push_back(&enemy.allBonesInRagdoll[i]->transform());
        }
        limp.poseCopy = RagdollSwitch::PoseCopy::BeforeWaking;
        limp.showsModelOnGettingUp = true;
        limp.renderers = root.GetComponentsInChildren<tf::MeshRenderer>(true);
        return root;
    });
}

// A figure for display: an animated model at the top of the scene with no bodies, colliders or
// layers. It shares BuildFigure with the characters, so it looks the same as the one that plays.
tf::Template CharacterFactory::FigureTemplate(const SkinLook& look) {
    return tf::Template([look](tf::Scene& scene) -> tf::GameObject& {
        const Proportions p = Measure(look);
        const Figure figure = BuildFigure(scene, nullptr, "Figure", look, p, Skeleton(p));
        AddPose(figure);
        return *figure.root;
    });
}
