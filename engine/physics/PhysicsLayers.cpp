/*
 * Keeps the layer names and the matrix of which layers collide, one 32-bit mask per layer, with
 * every pair colliding at first. Changes are written to both layers' masks, so the order of the
 * two arguments does not matter. Each real change raises matrixVersion_, so a reader can tell that
 * the matrix has moved on.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/log/Log.h"

namespace tf {

PhysicsLayers::PhysicsLayers() {
    names_[0] = "Default";
    collides_.fill(0xFFFFFFFFu);
}

void PhysicsLayers::SetLayerName(int layer, const std::string& name) {
    if (!Valid(layer)) {
        Log::Error("SetLayerName: layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    names_[layer] = name;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
    static const std::string none;
    return Valid(layer) ? names_[layer] : none;
}

// If several layers share a name, the lowest one wins.
int PhysicsLayers::NameToLayer(const std::string& name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

// Names on layers 0 and 3 give 1 + 8 = 9; unknown names add nothing.
uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string> names) const {
    uint32_t mask = 0;
    for (const std::string& name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) {
        Log::Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must be in 0..31");
        return;
    }
    // Setting what already holds leaves the version alone.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    } else {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    }
    ++matrixVersion_;
}

bool PhysicsLayers::GetIgnoreLayerCollision(int a, int b) const {
    if (!Valid(a) || !Valid(b)) return false;
    return (collides_[a] & (1u << b)) == 0;
}

// An invalid layer is treated as layer 0.
bool PhysicsLayers::Collides(int a, int b) const {
    if (!Valid(a)) a = 0;
    if (!Valid(b)) b = 0;
    return (collides_[a] & (1u << b)) != 0;
}

}  // namespace tf
