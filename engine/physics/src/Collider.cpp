/*
 * Ties a collider's life to its record in the physics scene: enabling adds the record, disabling
 * or destruction removes it, and changes in between only mark it dirty. The record pointer is set
 * just while the collider takes part in physics. Shape queries skip the record and work from the
 * current transform.
 */
#include "engine/physics/Collider.hpp"

#include "ComponentLink.hpp"
#include "WorldShape.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger_,
            "reports overlaps through trigger hooks and pushes nothing");
    t.Field("center", &Collider::center_,
            "offset of the shape from the object's origin, local metres");
    t.Field("material", &Collider::material_,
            "friction and bounce of the surface; empty: friction 0.5, no bounce, multiplied");
}

Collider::~Collider() {
    Detach();
}

void Collider::OnEnabled() {
    // Must come before Add, so that the scene never takes in a shape with values still to be
    // repaired.
    Validate();
    physics_ = GetWorld().GetModule<PhysicsWorld>();
    if (!physics_) {
        Log::Warningf("physics",
                      "{} on '{}': the world has no PhysicsWorld, so it takes no part in physics",
                      Type().name, Owner().Name());
        return;
    }
    record_ = &physics_detail::ComponentLink::Scene(*physics_).Add(*this);
}

void Collider::OnDisabled() {
    Detach();
}

void Collider::OnEdited() {
    Validate();
    ShapeChanged();
}

// Runs from the destructor too, after the derived part is gone: nothing here (or in
// Remove) may ask the collider for its shape.
void Collider::Detach() {
    // A null record makes a second call harmless, as when the destructor follows OnDisabled.
    if (record_) physics_detail::ComponentLink::Scene(*physics_).Remove(*record_);
    record_ = nullptr;
    physics_ = nullptr;
}

void Collider::ShapeChanged() {
    // Without a record there is nothing to mark; the next OnEnabled adds the collider with its
    // current values.
    if (record_) physics_detail::ComponentLink::Scene(*physics_).MarkDirty(*record_);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

// Searches the collider's own object first, then each parent, so the nearest body wins. A disabled
// body is passed over and the search goes on upwards.
RigidBody* Collider::AttachedRigidBody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->IsActiveAndEnabled())
                return body;
    return nullptr;
}

Bounds Collider::GetBounds() const {
    return physics_detail::ShapeBounds(
        physics_detail::MakeWorldShape(LocalShape(), GetTransform()));
}

Vector3 Collider::ClosestPoint(Vector3 worldPoint) const {
    return physics_detail::ShapeClosestPoint(
        physics_detail::MakeWorldShape(LocalShape(), GetTransform()), worldPoint);
}

}  // namespace engine
