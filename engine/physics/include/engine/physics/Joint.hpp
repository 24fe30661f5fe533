#pragma once
/// Joint: ties the RigidBody on its object to a connected body (or, with none, to a
/// fixed point in the world) at an anchor, like the bones of a ragdoll. A hinge turns
/// about one axis between two limits; a cone-twist swings inside a cone and twists about
/// its axis within a limit. The object owns the joint; it takes effect while it, its
/// body and the connected body are enabled on active objects. Where the anchor sits on
/// the connected body is taken from the poses at the moment the joint first takes effect.
/// Anchor in metres in the object's local space; axes are local directions; limits in
/// degrees.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct JointRecord;
struct ComponentLink;
}  // namespace physics_detail

enum class JointKind { Hinge, ConeTwist };

class Joint final : public Component {
    WHIRL_TYPE(Joint, Component)

public:
    static void Describe(TypeBuilder<Joint>& t);
    ~Joint() override;

    /// Null ties the body to the world.
    RigidBody* ConnectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(RigidBody* body);
    JointKind Kind() const { return kind_; }
    void SetKind(JointKind kind);
    const Vector3& Anchor() const { return anchor_; }
    void SetAnchor(const Vector3& anchor);
    /// Hinge axis, or the twist axis of a cone-twist.
    const Vector3& Axis() const { return axis_; }
    void SetAxis(const Vector3& axis);
    /// With Axis, fixes the cone's frame: swing 1 turns about this axis.
    const Vector3& SecondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vector3& axis);

    float SwingLimit1() const { return swingLimit1_; }
    float SwingLimit2() const { return swingLimit2_; }
    float TwistLimit() const { return twistLimit_; }
    void SetConeLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);
    float LowerLimit() const { return lowerLimit_; }
    float UpperLimit() const { return upperLimit_; }
    bool UsesHingeLimits() const { return useHingeLimits_; }
    void SetHingeLimits(bool use, float lowerDegrees, float upperDegrees);
    /// Whether the two joined bodies still collide with each other (default: no).
    bool EnablesCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    /// True while the joint holds its bodies together in the simulation.
    bool IsActive() const;
    /// The anchor in world space on this body, and where the connected body (or the world)
    /// holds it; the two agree while the joint holds.
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnEdited() override;

private:
    friend struct physics_detail::ComponentLink;
    void Changed();
    void Detach();

    Ref<RigidBody> connectedBody_;
    JointKind kind_ = JointKind::ConeTwist;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::Right();
    Vector3 secondaryAxis_ = Vector3::Up();
    float swingLimit1_ = 45.0f;
    float swingLimit2_ = 45.0f;
    float twistLimit_ = 30.0f;
    bool useHingeLimits_ = true;
    float lowerLimit_ = -90.0f;
    float upperLimit_ = 90.0f;
    bool enableCollision_ = false;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::JointRecord* record_ = nullptr;
};

}  // namespace engine

WHIRL_ENUM(engine::JointKind, {"Hinge", engine::JointKind::Hinge},
           {"ConeTwist", engine::JointKind::ConeTwist})
