#pragma once
/// RigidBody: makes its scene object move under forces, gravity and contacts. Its shape
/// is every enabled collider on the object and on descendants that have no body of
/// their own. The object owns the body; the world's PhysicsWorld simulates it while it
/// is enabled on an active object. After each physics step a dynamic body writes its
/// pose to its transform; a transform set by code moves (teleports) the body before the
/// next step and keeps its velocity. A kinematic body follows its transform (or
/// MovePosition/MoveRotation) and pushes dynamic bodies without being pushed.
/// Units: kilograms, metres, seconds, radians per second for angular velocity.

#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
struct ComponentLink;
}  // namespace physics_detail

/// How AddForce and AddTorque treat their vector.
enum class ForceMode {
    Force,          ///< newtons (newton-metres), applied over the next step
    Acceleration,   ///< m/s² (rad/s²) over the next step, whatever the mass
    Impulse,        ///< N·s (N·m·s), changes the velocity at once
    VelocityChange  ///< m/s (rad/s), changes the velocity at once, whatever the mass
};

/// Bits of RigidBody::Constraints(): world axes the body may not move along or turn about.
enum BodyConstraint : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody final : public Component {
    WHIRL_TYPE(RigidBody, Component)

public:
    static void Describe(TypeBuilder<RigidBody>& t);
    ~RigidBody() override;

    // Settings (applied before the next step or query).
    float Mass() const { return mass_; }
    /// Kilograms; values that are not positive are refused with an error.
    void SetMass(float kilograms);
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool UsesGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    /// Linear velocity decays as exp(-drag · t): per second, 0 for none.
    float Drag() const { return drag_; }
    void SetDrag(float perSecond);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float perSecond);
    int Constraints() const { return constraints_; }
    /// A combination of BodyConstraint bits.
    void SetConstraints(int constraints);

    // Motion.
    /// Of the center of mass, m/s.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);
    /// Velocity of the body's material at a world point, m/s.
    Vector3 PointVelocity(Vector3 worldPoint) const;
    /// The object's world pose (the body's, as of the last step or teleport).
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 WorldCenterOfMass() const;

    // Forces. A kinematic body, or one not simulated, ignores them.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point, which also turns the body about its center of mass.
    void AddForceAtPosition(Vector3 force, Vector3 worldPosition,
                            ForceMode mode = ForceMode::Force);
    /// Kinematic: moves there during the next step (pushing what is in the way), and the
    /// transform follows after it. Dynamic: a teleport, like setting the transform.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    /// A body falls asleep once its speed has stayed under both thresholds for the world's
    /// PhysicsSettings::timeBeforeSleep (and so has that of every body it rests on or
    /// touches); m/s and rad/s, 0 for never.
    float SleepThreshold() const { return sleepThreshold_; }
    float SleepAngularThreshold() const { return sleepAngularThreshold_; }
    void SetSleepThresholds(float metresPerSecond, float radiansPerSecond);
    /// False keeps the body awake whatever its speed; Sleep() then does nothing.
    bool CanSleep() const { return canSleep_; }
    void SetCanSleep(bool canSleep);

    /// A sleeping body is not simulated until something touches or wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnEdited() override;

private:
    friend struct physics_detail::ComponentLink;
    void SettingsChanged();
    void Detach();
    void Validate();

    float mass_ = 1.0f;
    Vector3 velocity_;         // the start velocity; kept while not simulated
    Vector3 angularVelocity_;  // likewise
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    int constraints_ = kFreezeNone;
    float sleepThreshold_ = 0.8f;
    float sleepAngularThreshold_ = 1.0f;
    bool canSleep_ = true;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine

// Data may name the frozen axes: "constraints": ["FreezePositionY", "FreezeRotation"].
WHIRL_FLAGS(engine::BodyConstraint, {"None", engine::kFreezeNone},
            {"FreezePositionX", engine::kFreezePositionX},
            {"FreezePositionY", engine::kFreezePositionY},
            {"FreezePositionZ", engine::kFreezePositionZ},
            {"FreezeRotationX", engine::kFreezeRotationX},
            {"FreezeRotationY", engine::kFreezeRotationY},
            {"FreezeRotationZ", engine::kFreezeRotationZ},
            {"FreezePosition", engine::kFreezePosition},
            {"FreezeRotation", engine::kFreezeRotation}, {"FreezeAll", engine::kFreezeAll})
