/*
 * Holds one built navigation mesh and answers position and path queries on it through Detour.
 * Build swaps in a complete new mesh or leaves the old one, and stores the settings with it
 * because QueryExtents sizes its search box from them. Both queries return false while no mesh is
 * built, and snap their input points to the nearest polygon first.
 */
#include "engine/navigation/NavMesh.hpp"

#include <algorithm>
#include <cmath>

#include "DetourMesh.hpp"

namespace engine {
namespace {

// Polygons one search may cross, and corners one straight path may have.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

Vector3 FromFloats(const float* p) { return {p[0], p[1], p[2]}; }

// Detour trusts its inputs; a NaN reaching its search would compare false everywhere.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

NavMesh::NavMesh() = default;
// Defined here, where DetourMesh is a complete type, because destroying detour_ must run its
// destructor.
NavMesh::~NavMesh() = default;

bool NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                    std::string* error) {
    std::string problem;
    std::unique_ptr<navigation_detail::DetourMesh> built =
        navigation_detail::BuildDetourMesh(geometry, settings, problem);
    if (!built) {
        if (error) *error = problem;
        return false;
    }
    // Mesh and settings change together, and only after the whole build succeeded, so a failed
    // rebuild leaves queries working on the old pair.
    detour_ = std::move(built);
    settings_ = settings;
    return true;
}

bool NavMesh::IsBuilt() const { return detour_ != nullptr; }

void NavMesh::Clear() { detour_.reset(); }

// Half sizes of the search box: the defaults give max(0.5, 0.2) = 0.5 m across and 2 m up and
// down. The cell term keeps the box from closing to nothing when agentRadius is 0.
Vector3 NavMesh::QueryExtents() const {
    const float across = std::max(settings_.agentRadius, 2 * settings_.cellSize);
    return {across, settings_.agentHeight, across};
}

bool NavMesh::SamplePosition(const Vector3& position, const Vector3& halfExtents,
                             Vector3* nearest) const {
    if (!detour_ || !Finite(position) || !Finite(halfExtents)) return false;
    const float centre[3] = {position.x, position.y, position.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float point[3];
    // Detour reports success with a zero ref when no polygon lies in the box, so both are tested.
    if (dtStatusFailed(detour_->query->findNearestPoly(centre, extents, &detour_->filter, &ref, point)) ||
        ref == 0)
        return false;
    if (nearest) *nearest = FromFloats(point);
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.Clear();
    if (!detour_ || !Finite(from) || !Finite(to)) return false;
    const dtNavMeshQuery& query = *detour_->query;
    const dtQueryFilter* filter = &detour_->filter;
    const Vector3 box = QueryExtents();
    const float extents[3] = {box.x, box.y, box.z};
    const float fromIn[3] = {from.x, from.y, from.z};
    const float toIn[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query.findNearestPoly(fromIn, extents, filter, &startRef, start)) ||
        startRef == 0 ||
        dtStatusFailed(query.findNearestPoly(toIn, extents, filter, &endRef, end)) || endRef == 0)
        return false;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found =
        query.findPath(startRef, endRef, start, end, filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return false;
    // A route cut off at kMaxPathPolys still counts as success, so the last polygon is compared
    // with the goal's besides testing the partial flag.
    const bool reached = polys[polyCount - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
    if (!reached) {
        // The search stopped at the polygon nearest the goal; end on its nearest point.
        if (dtStatusFailed(query.closestPointOnPoly(polys[polyCount - 1], toIn, end, nullptr)))
            return false;
    }

    // Pulls the polygon corridor taut into corner points, three floats each. `end` must lie in the
    // last polygon, hence the move above for a partial route.
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query.findStraightPath(start, end, polys, polyCount, corners, nullptr,
                                              nullptr, &cornerCount, kMaxCorners)) ||
        cornerCount == 0)
        return false;
    path.corners_.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.corners_.push_back(FromFloats(corners + 3 * i));
    path.status_ = reached ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
    return true;
}

}  // namespace engine
