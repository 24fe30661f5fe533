/*
 * Pushes its object's rigid body once with `torque` when the component starts; an object without a
 * body is left alone.
 */
#include "game/track/TestTorque.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/RigidBody.hpp"

void TestTorque::Describe(engine::TypeBuilder<TestTorque>& t) {
    t.Field("torque", &TestTorque::torque, "torque applied once at the start (force mode)");
}

void TestTorque::OnStart() {
    if (auto* body = Owner().GetComponent<engine::RigidBody>()) body->AddTorque(torque, engine::ForceMode::Force);
}
