/*
 * Describes the build settings to the type system, each with a name, a short hint and bounds.
 */
#include "engine/navigation/NavMeshBuildSettings.hpp"

namespace engine {

void NavMeshBuildSettings::Describe(TypeBuilder<NavMeshBuildSettings>& t) {
    t.Field("agentRadius", &NavMeshBuildSettings::agentRadius, "metres kept from walls").Range(0, 100);
    t.Field("agentHeight", &NavMeshBuildSettings::agentHeight, "free height needed, metres")
        .Positive(100);
    t.Field("maxClimb", &NavMeshBuildSettings::maxClimb, "highest step, metres").Range(0, 100);
    t.Field("maxSlope", &NavMeshBuildSettings::maxSlope, "steepest walkable floor, degrees")
        .Range(0, 90);
    // Cell sizes may not reach 0, since the build divides by them; SettingsProblem refuses
    // anything under the same 0.01 m.
    t.Field("cellSize", &NavMeshBuildSettings::cellSize, "voxel width, metres").Range(0.01, 10);
    t.Field("cellHeight", &NavMeshBuildSettings::cellHeight, "voxel height, metres").Range(0.01, 10);
    t.Field("minRegionArea", &NavMeshBuildSettings::minRegionArea,
            "smaller islands are dropped, square metres")
        .Range(0, 10000);
}

}  // namespace engine
