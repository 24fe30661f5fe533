#pragma once
// A physics world with the pieces the path and character behaviour tests build their
// scenes from: routes, floor slabs that a navigation mesh is built on, and agents.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/navigation/Navigation.hpp"
#include "physics/PhysicsFixture.hpp"
#include "template/utils/PolyPath.hpp"

class NavigationFixture : public engine::testing::PhysicsFixture {
protected:
    PolyPath& Path(std::vector<engine::Vector3> points, engine::Vector3 at = {}, const char* name = "Path") {
        auto& path = At(name, at).AddComponent<PolyPath>();
        path.points.clear();
        for (const engine::Vector3& p : points) path.points.push_back({p, {}});
        return path;
    }
    // A static floor slab whose top is at y = 0, centred at (x, z).
    void Slab(float x, float z, float size) { Box(At("Slab", {x, -0.5f, z}), {size, 1, size}); }
    engine::NavMeshAgent& Agent(engine::Vector3 at) {
        auto& agent = At("Agent", at).AddComponent<engine::NavMeshAgent>();
        agent.updatePosition = false;
        return agent;
    }
    void BuildMesh() {
        std::string error;
        ASSERT_TRUE(engine::BuildNavMesh(GetWorld(), {}, -1, &error)) << error;
    }
};
