/*
 * Builds and queries the layer tables that decide which objects may touch and which layers casts
 * see by default. The collision matrix holds one row of bits per layer, and a pair is stored
 * twice, once in the row of each layer. Writes set both copies together, while reads need both
 * bits, so a matrix filled in from outside with only one of them set counts as not colliding.
 * Layer numbers outside the range are refused or answered with a neutral value instead of indexing
 * the arrays.
 */
#include "engine/physics/PhysicsSettings.hpp"

#include "engine/core/Log.hpp"

namespace engine {
namespace {

bool IsLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

}  // namespace

std::array<std::string, kLayerCount> PhysicsSettings::DefaultLayerNames() {
    std::array<std::string, kLayerCount> names;
    names[0] = "Default";
    names[2] = "Ignore Raycast";
    return names;
}

std::array<uint32_t, kLayerCount> PhysicsSettings::AllCollide() {
    std::array<uint32_t, kLayerCount> matrix;
    matrix.fill(kAllLayers);
    return matrix;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!IsLayer(a) || !IsLayer(b)) {
        Log::Errorf("physics",
                    "layers {} and {}: layers are 0-31; the collision matrix is unchanged", a, b);
        return;
    }
    // Both rows get the same change: turning off layers 3 and 5 clears bit 5 in row 3 and bit 3 in
    // row 5. With a equal to b the same bit is written twice, which does no harm.
    const auto set = [collide](uint32_t& row, int bit) {
        row = collide ? (row | LayerBit(bit)) : (row & ~LayerBit(bit));
    };
    set(collisionMatrix[static_cast<size_t>(a)], b);
    set(collisionMatrix[static_cast<size_t>(b)], a);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!IsLayer(a) || !IsLayer(b)) return false;
    return (collisionMatrix[static_cast<size_t>(a)] & LayerBit(b)) &&
           (collisionMatrix[static_cast<size_t>(b)] & LayerBit(a));
}

int PhysicsSettings::LayerIndex(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

uint32_t PhysicsSettings::DefaultCastMask() const {
    // An ignored layer outside the range, such as -1, means that casts skip nothing.
    return IsLayer(castIgnoredLayer) ? ~LayerBit(castIgnoredLayer) : kAllLayers;
}

PhysicsSettings PhysicsSettings::ForLayers(const Vector3& gravity,
                                           const std::array<std::string, kLayerCount>& names,
                                           const std::array<uint32_t, kLayerCount>& collisionRows) {
    PhysicsSettings settings;
    settings.gravity = gravity;
    for (size_t i = 0; i < names.size(); ++i) {
        // An empty name keeps the default name of that layer, while the collision row is taken
        // over in either case.
        if (!names[i].empty()) settings.layerNames[i] = names[i];
        settings.collisionMatrix[i] = collisionRows[i];
    }
    return settings;
}

}  // namespace engine
