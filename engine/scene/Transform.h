#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace tf {

class GameObject;

/// Position, rotation (a quaternion) and scale of an object, local to its parent.
/// World values are derived from the parents and kept until a change above or here: a ragdoll's
/// limbs are read many times a frame, and each read would walk the whole chain again.
class Transform {
  public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return gameObject_; }

    /// Local position, world units.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Moved();
    }
    /// Local rotation.
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    /// Local scale, 1 = unscaled.
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Moved();
    }
    /// Local rotation as Euler angles in degrees (x, y, z applied as in the local frame).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    /// World position, world units.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    /// World rotation as Euler angles in degrees.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Product of the scales up the hierarchy (no skew is modelled).
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// Unit axes of the object in world space: +z forward, +y up, +x right.
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    /// Matrix from local to world space.
    glm::mat4 localToWorldMatrix() const;
    /// Local point to world space, and back.
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    /// Local direction (rotation only) to world space.
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    /// Turns the object so that forward points at `worldPoint`, with `worldUp` as up.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    /// Moves by `delta` in world space.
    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }

    /// The parent, or null for a root.
    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    /// Index among the parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    /// Moves to the end of the sibling list (drawn last, on top, in UI).
    void SetAsLastSibling();
    /// First child of this name, searched one level deep, or null.
    Transform* Find(const std::string& name) const;
    /// True when `ancestor` is this transform or one of its parents.
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class Scene;
    /// Forgets the world values kept here and below, after a local value or the parent changed.
    void Moved();

    GameObject& gameObject_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Kept world values. A child keeps one only while its parent keeps the same one, so a change
    // stops at the first transform that already keeps nothing.
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldMatrixKept_ = false;
    mutable bool worldRotationKept_ = false;
};

/// Rotation of `degrees` about the world up axis.
glm::quat YawDegrees(float degrees);
/// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
glm::quat EulerDegrees(const glm::vec3& degrees);
/// Euler angles in degrees of a rotation, in the order of EulerDegrees.
glm::vec3 ToEulerDegrees(const glm::quat& q);
/// The rotation that looks along `forward` with `up` as up (forward = +z).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
/// Turns `from` towards `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
/// Angle between two rotations, degrees.
float AngleDegrees(const glm::quat& a, const glm::quat& b);
/// Moves `current` towards `target` by at most `maxDelta`.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

}  // namespace tf
