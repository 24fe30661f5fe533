#pragma once
/// Collider: the shape of a scene object for contacts and casts; BoxCollider,
/// SphereCollider and CapsuleCollider derive from it. A collider belongs to the nearest
/// enabled RigidBody on its object or an ancestor and is then part of that body's shape;
/// without one it is static, and code may still move it through its transform. The
/// object owns the collider; the world's PhysicsWorld mirrors it while it is enabled on
/// an active object (changes are rebuilt just before the next physics step or query).
/// Shape lengths are metres in the object's local space, scaled by its transform.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/PhysicsMaterial.hpp"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderRecord;
struct ComponentLink;
}  // namespace physics_detail

/// A collider's shape in its object's local space, before the transform's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;                 ///< offset from the object's origin
    Vector3 size = Vector3::One();  ///< box: full size along each local axis
    float radius = 0.5f;            ///< sphere and capsule
    float height = 2.0f;            ///< capsule: end to end, both caps included
    int axis = 1;                   ///< capsule: the local axis it lies along (0 x, 1 y, 2 z)
};

class Collider : public Component {
    WHIRL_TYPE(Collider, Component)

public:
    static void Describe(TypeBuilder<Collider>& t);
    ~Collider() override;

    /// A trigger reports overlaps (OnTrigger...) and never pushes anything.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    /// How the surface rubs and bounces; null for the default (see PhysicsMaterial.hpp).
    PhysicsMaterial* Material() const { return material_.Get(); }
    void SetMaterial(PhysicsMaterial* material) { material_ = material; }

    /// The nearest enabled RigidBody on this object or an ancestor; null when static.
    RigidBody* AttachedRigidBody() const;
    /// The world-space box around the collider as its transform is now.
    Bounds GetBounds() const;
    /// The point of the collider nearest to worldPoint; worldPoint itself when inside.
    Vector3 ClosestPoint(Vector3 worldPoint) const;
    /// What the derived class describes, in local space before scale.
    virtual ColliderShape LocalShape() const = 0;

protected:
    Collider() = default;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnEdited() override;
    /// Derived setters call this after changing their shape.
    void ShapeChanged();
    /// Puts right values that make no shape (negative lengths) and logs what was wrong.
    virtual void Validate() {}

private:
    friend struct physics_detail::ComponentLink;
    void Detach();

    bool isTrigger_ = false;
    Vector3 center_;
    Ref<PhysicsMaterial> material_;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
};

}  // namespace engine
