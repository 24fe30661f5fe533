#pragma once
/// PhysicsWorld: the world module that simulates rigid bodies and colliders and
/// delivers contact hooks. Add one per world with world.AddModule<PhysicsWorld>(settings);
/// the world owns it and it lives as long as the world. Components find it with
/// GetWorld().GetModule<PhysicsWorld>().
///
/// Each physics step of the frame: changes to colliders, bodies and joints are rebuilt;
/// transforms moved by code are pushed (static colliders move, dynamic bodies teleport,
/// kinematic bodies get their target); the simulation advances exactly one step of the
/// given length; dynamic bodies write their poses to their transforms; and contact hooks
/// are delivered: first every Exited/Ended, then every Entered/Began, then every
/// Stayed, each in the order the colliders were enabled. A pair reports while its
/// colliders are enabled on active objects and their layers collide; trigger hooks for
/// any such pair with a trigger, collision hooks for solid pairs with a dynamic body
/// (colliders of one body never meet).
/// Hooks go to every component of the collider's object and, when the collider belongs
/// to a body on another object, of the body's object too, enabled or not. A collider
/// that is disabled or destroyed ends its pairs without an exit. The same scene stepped
/// the same way gives bit-identical poses.
///
/// Queries see the colliders as their transforms are now (see
/// PhysicsSettings::autoSyncTransforms). Rays starting inside a collider do not hit it,
/// and sphere casts ignore what the sphere overlaps at its start (use OverlapSphere).
/// Units: metres, seconds.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/CastHit.hpp"
#include "engine/physics/PhysicsSettings.hpp"

namespace engine {

class Collider;
namespace physics_detail {
class PhysicsScene;
struct ComponentLink;
}  // namespace physics_detail

/// Counts for tools and benchmarks.
struct PhysicsStats {
    int bodies = 0;         ///< simulated bodies, dynamic and kinematic
    int colliders = 0;      ///< enabled colliders on active objects
    int touchingPairs = 0;  ///< collider pairs in contact after the last step
    int joints = 0;         ///< joints holding
};

class PhysicsWorld final : public WorldModule {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& Settings() const;
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);
    bool LayersCollide(int a, int b) const;
    /// Takes effect before the next step or query; pairs that stop colliding end.
    void SetLayersCollide(int a, int b, bool collide);
    int LayerIndex(std::string_view name) const;
    uint32_t DefaultCastMask() const;

    /// The nearest hit along the ray.
    std::optional<CastHit> CastRay(const Ray& ray, const CastOptions& options = {});
    /// Every collider the ray hits, nearest first.
    std::vector<CastHit> CastRayAll(const Ray& ray, const CastOptions& options = {});
    /// The first collider a sphere of this radius meets when swept along the ray.
    std::optional<CastHit> CastSphere(const Ray& ray, float radius,
                                      const CastOptions& options = {});
    std::vector<CastHit> CastSphereAll(const Ray& ray, float radius,
                                       const CastOptions& options = {});
    /// Colliders touching or inside the sphere, in the order they were enabled.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius,
                                         const CastOptions& options = {});

    /// Applies now the transforms that code moved since the last step.
    void SyncTransforms();
    PhysicsStats Stats() const;

    void OnPhysicsStep(float stepSeconds) override;

private:
    friend struct physics_detail::ComponentLink;
    std::unique_ptr<physics_detail::PhysicsScene> scene_;
};

}  // namespace engine
