#pragma once
// A headless world with physics and a small level: a 20 x 20 m floor whose top is at
// y = 0, a wall across its middle (x from -5 to 5, z from -0.5 to 0.5, 2 m tall), and
// a separate 4 x 4 m island at x = 30 that nothing connects to.

#include <string>

#include "engine/navigation/Navigation.hpp"
#include "engine/physics/Physics.hpp"
#include "support/WorldFixture.hpp"

namespace engine::testing {

class NavigationFixture : public WorldFixture {
protected:
    static constexpr float kWallHalfLength = 5.0f;

    NavigationFixture() { GetWorld().AddModule<PhysicsWorld>(); }

    BoxCollider& Box(const std::string& name, Vector3 centre, Vector3 size) {
        SceneObject& o = Create(name);
        o.GetTransform().SetPosition(centre);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    void MakeLevel() {
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {0, 1, 0}, {2 * kWallHalfLength, 2, 1});
        Box("Island", {30, -0.5f, 0}, {4, 1, 4});
    }
    NavMesh& Mesh() { return NavigationWorld::For(GetWorld()).Mesh(); }
    /// Builds from the level's colliders; fails the test when the build fails.
    void BuildLevelMesh(NavMeshBuildSettings settings = {}) {
        MakeLevel();
        std::string error;
        ASSERT_TRUE(BuildNavMesh(GetWorld(), settings, -1, &error)) << error;
    }
    /// Whether the segment a-b passes through the wall (seen from above, grown by `margin`).
    static bool CrossesWall(Vector3 a, Vector3 b, float margin = 0) {
        if ((a.z > 0) == (b.z > 0)) return false;
        const float t = a.z / (a.z - b.z);
        const float x = a.x + (b.x - a.x) * t;
        return std::abs(x) < kWallHalfLength + margin;
    }
};

}  // namespace engine::testing
