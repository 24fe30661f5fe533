#pragma once
/// What a physics benchmark's two twins (the engine's scene and the same scene built on
/// Bullet directly) end with: every body's pose and how many bodies sleep. Each run
/// compares the two so a faster twin cannot be one that simulates something else.
/// Header-only, shared by the physics benchmarks; holds copies, no pointers.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace physics_bench {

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
