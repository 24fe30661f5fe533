#pragma once
/// Shared by the physics benchmarks, which build each scene twice: through the engine and
/// on Bullet directly. AddRawBody makes a Bullet body the way the engine makes one;
/// TwinEndState is what both twins end with (every pose, how many bodies sleep), compared
/// each run so a faster twin cannot be one that simulates something else. Header-only.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace physics_bench {

/// A dynamic body as the engine's RigidBody makes it (damping, gravity, activation, the
/// order of the calls), added to `world`. The caller keeps the shape alive.
inline std::unique_ptr<btRigidBody> AddRawBody(btDiscreteDynamicsWorld& world, btCollisionShape& shape, float mass,
                                               const btTransform& pose, float angularDamping) {
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setDamping(0.0f, angularDamping);
    body->setGravity(btVector3(0, -9.81f, 0));
    body->updateInertiaTensor();
    world.addRigidBody(body.get(), 1, -1);
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
    return body;
}

struct TwinEndState {
    std::vector<float> poses;  ///< x y z, qx qy qz qw per body, in creation order
    int sleeping = 0;

    void Add(engine::Vector3 p, engine::Quaternion q, bool asleep) {
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        sleeping += asleep ? 1 : 0;
    }
    /// Rotation normalised, as a transform would store it.
    void Add(const btRigidBody& body) {
        const btTransform& t = body.getWorldTransform();
        const btQuaternion q = t.getRotation();
        Add({t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()},
            engine::Quaternion{q.x(), q.y(), q.z(), q.w()}.Normalized(),
            body.getActivationState() == ISLAND_SLEEPING);
    }
    bool SameBits(const TwinEndState& o) const {
        return sleeping == o.sleeping && poses.size() == o.poses.size() &&
               std::memcmp(poses.data(), o.poses.data(), poses.size() * sizeof(float)) == 0;
    }
    /// Largest difference of any pose number; infinite when the body counts differ or a
    /// number is not a number.
    float MostDifference(const TwinEndState& o) const {
        if (poses.size() != o.poses.size()) return std::numeric_limits<float>::infinity();
        float most = 0;
        for (size_t i = 0; i < poses.size(); ++i) {
            const float d = std::fabs(poses[i] - o.poses[i]);
            if (!(d <= most)) most = std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
        }
        return most;
    }
};

/// Reports one physics step's time (s_per_step) for a run of `steps` steps.
inline void ReportSteps(benchmark::State& state, int steps) {
    state.counters["s_per_step"] = benchmark::Counter(
        steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace physics_bench
