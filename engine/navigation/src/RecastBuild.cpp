/*
 * Turns triangles into a Detour mesh ready for queries, by way of Recast's voxel grid.
 * BuildDetourMesh checks settings and geometry, derives the rcConfig, refuses oversized grids,
 * then calls RunRecast for the polygons and MakeDetourMesh to pack them. Later stages rely on the
 * earlier checks, and a failure stops the build with a message in `error`. The Recast objects are
 * temporary; only the DetourMesh goes to the caller.
 */
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <vector>

#include "DetourMesh.hpp"

namespace engine::navigation_detail {
namespace {

// Search nodes for one query; enough for a level of a few thousand polygons.
constexpr int kQueryNodes = 4096;
// The voxel grid keeps a pointer per column: 4096 a side is already 128 MB, and wider
// grids come from cells far too small for the level.
constexpr int kMaxGridCells = 4096;

// Recast allocates with its own allocator, so its objects must go back through the matching rcFree
// function. The unique_ptrs built on this also free everything allocated so far when RunRecast
// returns early.
template <typename T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail =
    std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Finite(float v) { return std::isfinite(v); }

// Returns the first problem found, or an empty string when there is none. Each test negates the
// accepted range together with a finite check, so NaN and infinity are refused too. The cell size
// bounds keep MakeConfig from dividing by zero.
std::string SettingsProblem(const NavMeshBuildSettings& s) {
    if (!(Finite(s.cellSize) && s.cellSize >= 0.01f)) return "cellSize must be at least 0.01 m";
    if (!(Finite(s.cellHeight) && s.cellHeight >= 0.01f)) return "cellHeight must be at least 0.01 m";
    if (!(Finite(s.agentRadius) && s.agentRadius >= 0)) return "agentRadius must be 0 or more";
    if (!(Finite(s.agentHeight) && s.agentHeight > 0)) return "agentHeight must be more than 0";
    if (!(Finite(s.maxClimb) && s.maxClimb >= 0)) return "maxClimb must be 0 or more";
    if (!(Finite(s.maxSlope) && s.maxSlope >= 0 && s.maxSlope <= 90))
        return "maxSlope must be from 0 to 90 degrees";
    if (!(Finite(s.minRegionArea) && s.minRegionArea >= 0)) return "minRegionArea must be 0 or more";
    return {};
}

// Runs before any Recast call, because Recast indexes the vertex array without checking, and one
// infinite vertex would spoil the bounds of the whole grid.
std::string GeometryProblem(const NavMeshGeometry& g) {
    if (g.Empty()) return "no walkable geometry";
    if (g.indices.size() % 3 != 0) return "the triangle indices are not a multiple of 3";
    for (int i : g.indices)
        if (i < 0 || static_cast<size_t>(i) >= g.vertices.size())
            return "a triangle names vertex " + std::to_string(i) + " of " +
                   std::to_string(g.vertices.size());
    for (const Vector3& v : g.vertices)
        if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z)) return "a vertex is not a finite number";
    return {};
}

rcConfig MakeConfig(const NavMeshBuildSettings& s, const std::vector<float>& verts) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Rounds against the agent: height and radius up, climb down. With 0.1 m voxels, a height of
    // 1.75 m needs 18 of them and a climb of 0.25 m allows 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // The longest outline edge is 12 m, expressed in cells.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // An area, so it is divided by the area of a cell: 0.5 square metres at 0.25 m cells is 8
    // cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 20 * 20;
    // Detour stores at most six vertices per polygon (DT_VERTS_PER_POLYGON), so raising this makes
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // The bounds cover every vertex, whether or not a triangle uses it. The grid's width runs
    // along x and its height along z.
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Recast's steps from triangles to a detailed polygon mesh; each reports its own failure.
struct RecastResult {
    PolyMesh poly;
    PolyMeshDetail detail;
};

bool RunRecast(rcContext& ctx, const rcConfig& cfg, const std::vector<float>& verts,
               const std::vector<int>& tris, RecastResult& out, std::string& error) {
    const int nv = static_cast<int>(verts.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "out of memory for the voxel grid";
        return false;
    }
    // Starts as 0, the unwalkable area. Triangles that are too steep or face down keep it but are
    // still rasterised, so they block as walls and ceilings.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb)) {
        error = "the triangles could not be sampled";
        return false;
    }
    // Order matters: low obstacles within the climb become walkable first, then spans at ledges
    // and those with too little headroom are taken out. Run last, the first filter could bring
    // back spans the others removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // The conditions run left to right and build on each other: eroding shrinks the area by the
    // agent's radius, the distance field measures what is left, and the regions grow from that
    // field.
    CompactHeightfield compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable area could not be divided into regions";
        return false;
    }
    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                                      *contours)) {
        error = "the outlines of the walkable area could not be traced";
        return false;
    }
    out.poly.reset(rcAllocPolyMesh());
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!out.poly || !out.detail || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.poly) ||
        !rcBuildPolyMeshDetail(&ctx, *out.poly, *compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *out.detail)) {
        error = "the polygons could not be built";
        return false;
    }
    // Recast reports success for an empty result, so it is caught here.
    if (out.poly->npolys == 0) {
        error = "no walkable surface (floors too small, too steep or too low for the agent)";
        return false;
    }
    return true;
}

std::unique_ptr<DetourMesh> MakeDetourMesh(const rcConfig& cfg, const NavMeshBuildSettings& s,
                                           RecastResult& r, std::string& error) {
    rcPolyMesh& pm = *r.poly;
    // Detour keeps vertex indices in 16 bits with 0xffff as a marker, and dtCreateNavMeshData
    // would refuse the mesh without saying why.
    if (pm.nverts >= 0xffff) {
        error = "more than 65535 mesh vertices; use larger cells";
        return nullptr;
    }
    // Flag 1 pairs with the include mask set on the filter below; a polygon left at 0 is passed
    // over by queries using that filter.
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = r.detail->meshes;
    params.detailVerts = r.detail->verts;
    params.detailVertsCount = r.detail->nverts;
    params.detailTris = r.detail->tris;
    params.detailTriCount = r.detail->ntris;
    // Metres here, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "the polygons could not be packed for path queries";
        return nullptr;
    }
    auto out = std::make_unique<DetourMesh>();
    out->mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds, not before.
    if (!out->mesh || dtStatusFailed(out->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "the navigation mesh could not be set up";
        return nullptr;
    }
    // A search that uses up kQueryNodes before reaching the goal still returns its best route so
    // far, which CalculatePath reports as Partial.
    out->query.reset(dtAllocNavMeshQuery());
    if (!out->query || dtStatusFailed(out->query->init(out->mesh.get(), kQueryNodes))) {
        error = "the path search could not be set up";
        return nullptr;
    }
    out->filter.setIncludeFlags(1);
    out->filter.setExcludeFlags(0);
    return out;
}

}  // namespace

std::unique_ptr<DetourMesh> BuildDetourMesh(const NavMeshGeometry& geometry,
                                            const NavMeshBuildSettings& settings,
                                            std::string& error) {
    error = SettingsProblem(settings);
    if (error.empty()) error = GeometryProblem(geometry);
    if (!error.empty()) return nullptr;

    std::vector<float> verts;
    verts.reserve(geometry.vertices.size() * 3);
    for (const Vector3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    const rcConfig cfg = MakeConfig(settings, verts);
    // Checked before RunRecast allocates the grid: at 0.1 m cells, 4096 a side allow about 409 m.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        error = "the geometry spans " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells, more than " + std::to_string(kMaxGridCells) +
                " a side; use larger cells";
        return nullptr;
    }
    rcContext ctx(false);
    RecastResult result;
    if (!RunRecast(ctx, cfg, verts, geometry.indices, result, error)) return nullptr;
    return MakeDetourMesh(cfg, settings, result, error);
}

}  // namespace engine::navigation_detail
