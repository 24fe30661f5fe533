#pragma once
/// PhysicsSettings: what a PhysicsWorld is made with — gravity, the names of the 32
/// layers, which layers collide, and the layer that casts skip unless asked. A plain
/// value the world copies. Units: metres, seconds; gravity in m/s².

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/math/Vector3.hpp"

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

/// The bit of one layer in a layer mask.
constexpr uint32_t LayerBit(int layer) {
    return 1u << static_cast<uint32_t>(layer);
}

struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Layer 0 is "Default"; the reserved layer 2 is "Ignore Raycast". Others start unnamed.
    std::array<std::string, kLayerCount> layerNames = DefaultLayerNames();
    /// Row i, bit j: layer i collides with layer j. A pair of layers collides only when
    /// both rows say so, so clearing either bit separates them. Default: all collide.
    std::array<uint32_t, kLayerCount> collisionMatrix = AllCollide();
    /// Casts and overlap queries given no layer mask of their own skip this layer;
    /// -1 for none.
    int castIgnoredLayer = 2;
    /// Queries first apply the transforms that code moved since the last physics step.
    /// Turn off when a game casts a lot and moves colliders only between steps.
    bool autoSyncTransforms = true;
    /// Constraint solver passes per step; more makes stacks and joints stiffer.
    int solverIterations = 10;
    /// Metres. A dynamic body whose centre of mass falls below this height has fallen out
    /// of the world: after the step its object is deactivated (SetActive(false)), so it
    /// costs nothing more. Code can activate it again. Default: never.
    float killHeight = -std::numeric_limits<float>::infinity();
    /// Seconds a body must stay under its sleep thresholds before it sleeps. Bullet's
    /// default; PhysX waits 0.4 s and Godot 0.5 s, which lets debris settle sooner.
    float timeBeforeSleep = 2.0f;

    /// Sets both bits of the pair (a == b is the layer against itself).
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// The index of the layer with this name, or -1.
    int LayerIndex(std::string_view name) const;
    /// Every layer except castIgnoredLayer.
    uint32_t DefaultCastMask() const;

    static std::array<std::string, kLayerCount> DefaultLayerNames();
    static std::array<uint32_t, kLayerCount> AllCollide();
    /// The settings of a project's layers: its gravity, and for every layer its collision
    /// row and, where the project names it, its name (an unnamed one keeps the default).
    static PhysicsSettings ForLayers(const Vector3& gravity,
                                     const std::array<std::string, kLayerCount>& names,
                                     const std::array<uint32_t, kLayerCount>& collisionRows);
};

}  // namespace engine
