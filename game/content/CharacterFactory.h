#pragma once

#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "game/shop/SkinLook.h"

namespace tf {
class PhysicsLayers;
class Transform;
}  // namespace tf

/// Builds the characters from a skin's look: stick figures of capsules and spheres with a round
/// head, a two-eyed face, the skin's palette, build and accessory.
///
/// Every figure has the same node tree (names in tree order; "L" is the figure's left, -x):
///
///     <figure root>
///       Hips                       offset node at pelvis height
///         Pelvis
///           Chest
///             Head
///               EyeL, EyeR, <accessory on the head>
///             UpperArmL
///               LowerArmL
///                 HandL
///             UpperArmR
///               LowerArmR
///                 HandR
///             <accessory on the back: "cape", "backpack">
///           UpperLegL
///             LowerLegL
///               FootL
///           UpperLegR
///             LowerLegR
///               FootR
///
/// The eleven bones (Pelvis ... LowerLegR, see StickFigurePose::Bone) come in tree order in the
/// StickFigurePose order, so their colliders and bodies gathered in tree order line up by index
/// across two copies of the figure. An accessory's meshes sit under one node named as the
/// accessory ("crown").
///
/// A player character (root named after the skin, untagged):
///     root: RigidBody (60 kg, rotation frozen), CapsuleCollider (mainCollider), JoystickControl,
///           CharacterMovement, RagdollSwitch (pose copied after the ragdoll wakes), FootGrip
///       Model:   Animator, StickFigurePose, the figure (meshes only)
///       Ragdoll: RagdollRig, RagdollSleeper, the figure with a dynamic body and a collider on
///                each bone, joints to the parent bone; inactive
/// A rival (root named after the skin, tagged "Enemy"):
///     root: RigidBody (rotation frozen), CapsuleCollider (fpsCapsule), EnemyBase, RagdollSwitch
///           (pose copied before the ragdoll wakes, the model shown again on getting up), FootGrip
///       Model:   Animator, StickFigurePose, the figure with a kinematic body and a disabled
///                collider on each bone (tagged "Enemy")
///       Ragdoll: RagdollRig, RagdollSleeper, the figure with dynamic bones tagged "Enemy", each
///                with a RagdollCheckDie; RagdollActive on the Pelvis; inactive
/// Both root bodies are frictionless (kRootFriction); their FootGrip keeps a bump from sending a
/// standing figure gliding.
class CharacterFactory {
  public:
    /// Physics layer of the ragdoll bones (this index unless it is taken): collides with the
    /// default layer (tiles, the death zone, the living characters' capsules), not with other
    /// ragdoll bones.
    static constexpr int kRagdollLayer = 8;
    static constexpr const char* kRagdollLayerName = "Ragdoll";
    /// Physics layer of a dead rival's ragdoll (this index unless it is taken): collides with the
    /// default layer only.
    static constexpr int kDeadLayer = 9;
    static constexpr const char* kDeadLayerName = "Dead";
    /// Physics layer of the arena frame's walls (this index unless it is taken): they stop the
    /// living characters, whose bodies are on the default layer, and let ragdolls through, so a
    /// knocked rival still flies off the board.
    static constexpr int kFrameLayer = 10;
    static constexpr const char* kFrameLayerName = "Frame";

    /// Mass of the player's root body, kilograms.
    static constexpr float kPlayerMass = 60.0f;
    /// Mass of a rival's root body, kilograms: light, so the player's knock (200 N away and 600 N
    /// up for one physics step) throws the limp rival about a tile's length.
    static constexpr float kRivalMass = 2.5f;
    /// Friction of the root bodies: none. A figure is held up only while its centre is over a
    /// tile; at an edge or in a seam it slides off instead of clinging on by its round bottom.
    static constexpr float kRootFriction = 0.0f;
    /// Running speeds, world units per second.
    static constexpr float kPlayerSpeed = 4.5f;
    static constexpr float kRivalSpeed = 3.5f;

    /// The player's character for `skin`; `dust` is the puff it leaves on hard impacts.
    static tf::Template PlayerTemplate(const std::string& skin, const SkinLook& look, tf::Template dust = {});
    /// A rival wearing `skin`.
    static tf::Template RivalTemplate(const std::string& skin, const SkinLook& look);
    /// The animated figure alone (root "Figure" with Animator and StickFigurePose), for previews.
    static tf::Template FigureTemplate(const SkinLook& look);

    /// Names the "Ragdoll", "Dead" and "Frame" layers (unless named already; a taken preferred index
    /// gives way to the next free one) and sets which layers they meet; returns the "Ragdoll" layer.
    /// Every character template calls it on the scene's physics world; calling again changes
    /// nothing.
    static int ConfigureLayers(tf::PhysicsLayers& layers);
    /// Height of the standing figure from its soles to the top of its head, world units.
    static float FigureHeight(const SkinLook& look);
    /// Every node under and including `root`, parents before children, in tree order.
    static std::vector<tf::Transform*> Nodes(tf::Transform& root);
};
