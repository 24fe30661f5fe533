/*
 * Passes the public physics calls on to the PhysicsScene that it owns, which holds the settings
 * and does the simulation. Reads of gravity and layers go to the scene's settings, while changes
 * go through the scene itself rather than to those settings directly. Rays and spheres share one
 * scene cast, told apart by the radius and by a flag that asks for all hits.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include "PhysicsScene.hpp"

namespace engine {

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : scene_(std::make_unique<physics_detail::PhysicsScene>(std::move(settings))) {}

// Defined here, where PhysicsScene is a complete type, because the unique_ptr has to be able to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::Settings() const {
    return scene_->Settings();
}
Vector3 PhysicsWorld::Gravity() const {
    return scene_->Settings().gravity;
}
void PhysicsWorld::SetGravity(Vector3 gravity) {
    scene_->SetGravity(gravity);
}
bool PhysicsWorld::LayersCollide(int a, int b) const {
    return scene_->Settings().LayersCollide(a, b);
}
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    scene_->SetLayersCollide(a, b, collide);
}
int PhysicsWorld::LayerIndex(std::string_view name) const {
    return scene_->Settings().LayerIndex(name);
}
uint32_t PhysicsWorld::DefaultCastMask() const {
    return scene_->Settings().DefaultCastMask();
}

std::optional<CastHit> PhysicsWorld::CastRay(const Ray& ray, const CastOptions& options) {
    std::vector<CastHit> hits;
    // A ray is a cast with radius 0; false asks for a single hit instead of all of them.
    scene_->Cast(ray, 0, options, false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<CastHit> PhysicsWorld::CastRayAll(const Ray& ray, const CastOptions& options) {
    std::vector<CastHit> hits;
    scene_->Cast(ray, 0, options, true, hits);
    return hits;
}

std::optional<CastHit> PhysicsWorld::CastSphere(const Ray& ray, float radius,
                                                const CastOptions& options) {
    std::vector<CastHit> hits;
    scene_->Cast(ray, radius, options, false, hits);
    // An empty list means that nothing was hit, so front() is reached only when there is an
    // element.
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<CastHit> PhysicsWorld::CastSphereAll(const Ray& ray, float radius,
                                                 const CastOptions& options) {
    std::vector<CastHit> hits;
    scene_->Cast(ray, radius, options, true, hits);
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius,
                                                   const CastOptions& options) {
    return scene_->Overlap(center, radius, options);
}

void PhysicsWorld::SyncTransforms() {
    scene_->SyncTransforms();
}
PhysicsStats PhysicsWorld::Stats() const {
    return scene_->Stats();
}
void PhysicsWorld::OnPhysicsStep(float stepSeconds) {
    scene_->Step(stepSeconds);
}

}  // namespace engine
