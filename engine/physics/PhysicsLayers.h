#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tf {

/// The named physics layers of one world and which pairs of layers collide. An object's layer is
/// `GameObject::layer()`; layers that ignore each other neither collide nor trigger.
class PhysicsLayers {
  public:
    /// Number of layers, indices 0..kCount-1.
    static constexpr int kCount = 32;

    /// Layer 0 named "Default", every pair of layers colliding.
    PhysicsLayers();

    /// Names a layer; an empty name unnames it. Index 0 is "Default".
    void SetLayerName(int layer, const std::string& name);
    /// The layer's name, or "" when unnamed or out of range.
    const std::string& LayerToName(int layer) const;
    /// Index of the layer with this name, or -1 when no layer has it.
    int NameToLayer(const std::string& name) const;
    /// Bit mask (bit i = layer i) of the named layers, for ray casts; unknown names are left out.
    uint32_t GetMask(std::initializer_list<std::string> names) const;

    /// Makes layers `a` and `b` ignore each other (or collide again). Takes effect at the next step.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// True when layers `a` and `b` ignore each other.
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// True when objects on layers `a` and `b` may collide (out-of-range layers count as 0).
    bool Collides(int a, int b) const;

    /// Grows on every change of the collision matrix, so the world knows to re-pair its objects.
    uint64_t matrixVersion() const { return matrixVersion_; }

  private:
    static bool Valid(int layer) { return layer >= 0 && layer < kCount; }
    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> collides_;  // bit b of row a: a and b collide
    uint64_t matrixVersion_ = 0;
};

}  // namespace tf
