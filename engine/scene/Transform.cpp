/*
 * Derives world position, rotation and scale by walking up the parent chain, and converts world
 * values given to the setters into the parent's space before storing them. The local values are
 * the source; the world matrix and rotation are copies filled on read and dropped by Moved, so
 * code that writes a local value or parent_ must call Moved afterwards. Re-parenting also edits
 * the sibling lists, which for roots live in the scene. The free functions at the end supply the
 * rotation maths and step-limited motion.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tf {

glm::vec3 Transform::localEulerAngles() const {
    return ToEulerDegrees(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = EulerDegrees(degrees);
    Moved();
}

// Stopping early works because computing a world value here first computes the parent's: when this
// transform keeps neither, no child below keeps one. Filling a child's copy without its parent's
// would leave it stale after a move.
void Transform::Moved() {
    if (!worldMatrixKept_ && !worldRotationKept_) return;
    worldMatrixKept_ = false;
    worldRotationKept_ = false;
    for (Transform* child : children_)
        child->Moved();
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (worldMatrixKept_) return worldMatrix_;
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldMatrixKept_ = true;
    return worldMatrix_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

glm::quat Transform::rotation() const {
    if (worldRotationKept_) return worldRotation_;
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    worldRotationKept_ = true;
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // Cancels the parent's turn: under a parent yawed 90 degrees, a world yaw of 120 is stored as
    // a local yaw of 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Moved();
}

glm::vec3 Transform::eulerAngles() const {
    return ToEulerDegrees(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerDegrees(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    SetRotation(LookRotation(worldPoint - position(), worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf also matches the transform itself, so self-parenting is refused too. A cycle would
    // make the walks up parent_ endless.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent refused: '" + gameObject_.name() + "' cannot become a child of its own child");
        return;
    }
    // The world pose has to be read before parent_ changes, since these getters go through the old
    // parent.
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    Scene& scene = gameObject_.scene();
    auto& oldList = parent_ ? parent_->children_ : scene.roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : scene.roots_).push_back(this);
    Moved();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent scale of 2 gives 3. A
        // zero component cannot be divided by, so the world value is stored as it is.
        localScale_ = glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                                ps.z != 0 ? s.z / ps.z : s.z);
        Moved();
    }
    scene.SyncActivation(gameObject_);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject_.scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : gameObject_.scene().roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

Transform* Transform::Find(const std::string& name) const {
    for (Transform* child : children_)
        if (child->gameObject().name() == name) return child;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

glm::quat YawDegrees(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

glm::quat EulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Negative angles gain a full turn, so -90 is reported as 270.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 u = up;
    // An up parallel to forward, or of zero length, leaves the roll undefined, so another axis
    // steps in: y normally, z when forward is itself near vertical, as for (0,1,0).
    if (glm::length(glm::cross(f, u)) < 1e-6f)
        u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return glm::normalize(glm::quatLookAtLH(f, glm::normalize(u)));
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain. A dot of 0.7071 gives 45, doubled to 90 degrees.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = AngleDegrees(from, to);
    if (angle < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; capping at 1 prevents overshooting.
    const float t = std::min(1.0f, maxDegrees / angle);
    return glm::normalize(glm::slerp(from, to, t));
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    // Returning the target itself makes arrival exact, and the second test keeps a zero length out
    // of the division.
    if (dist <= maxDelta || dist < 1e-9f) return target;
    return current + d / dist * maxDelta;
}

}  // namespace tf
