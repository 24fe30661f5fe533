/*
 * Fills a box with copies of a template on a regular grid centred on `center`, either throughout
 * or on the outer layer only. GridCounts turns size and spacing into points per axis, and both
 * IterateSpawnPoint and GetObjectCount build on it, so their rules for which points count must
 * stay in step. UpdatePlacing replaces the object's children with one copy for each point visited.
 */
#include "template/utils/BoxObjectPlacer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/math/MathUtil.hpp"
#include "template/utils/TransformExt.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Vector3;

void BoxObjectPlacer::Describe(engine::TypeBuilder<BoxObjectPlacer>& t) {
    t.Field("center", &BoxObjectPlacer::center, "centre of the grid in local space");
    t.Field("size", &BoxObjectPlacer::size, "extent of the box along each axis");
    t.Field("spacing", &BoxObjectPlacer::spacing, "distance between neighbouring points").Positive(1e6);
    t.Field("fillInterior", &BoxObjectPlacer::fillInterior, "place inside the box too, not only on its surface");
    t.Field("gizmo", &BoxObjectPlacer::gizmo, "draw the points in the editor");
}

bool BoxObjectPlacer::SpacingIsPositive() const { return spacing.x > 0 && spacing.y > 0 && spacing.z > 0; }

BoxObjectPlacer::GridIndex BoxObjectPlacer::GridCounts() const {
    // A zero spacing would ask for an endless grid; the loader refuses it, code may not.
    if (!SpacingIsPositive()) return {};
    // The extent is divided into whole steps by rounding: 10 / 3 gives 3 points. A negative extent
    // gives 0 points rather than a negative count.
    auto along = [](float extent, float step) { return std::max(0, engine::Mathf::RoundToInt(extent / step)); };
    return {along(size.x, spacing.x), along(size.y, spacing.y), along(size.z, spacing.z)};
}

void BoxObjectPlacer::IterateSpawnPoint(const SpawnPointCallback& callback) const {
    const GridIndex n = GridCounts();
    // n points span n - 1 gaps. With 3 points at spacing 3 the half extent is 3, so they land at
    // -3, 0 and 3 around the centre, whatever the exact size was.
    const Vector3 halfExtent =
        Vector3{spacing.x * static_cast<float>(n.x - 1), spacing.y * static_cast<float>(n.y - 1),
                spacing.z * static_cast<float>(n.z - 1)} *
        0.5f;
    for (int i = 0; i < n.x; ++i) {
        for (int j = 0; j < n.y; ++j) {
            for (int k = 0; k < n.z; ++k) {
                // An axis with one or two points has no interior, so every point of such a grid is
                // on the surface.
                const bool onSurface =
                    i == 0 || j == 0 || k == 0 || i == n.x - 1 || j == n.y - 1 || k == n.z - 1;
                if (!onSurface && !fillInterior) continue;
                const Vector3 grid{spacing.x * static_cast<float>(i), spacing.y * static_cast<float>(j),
                                   spacing.z * static_cast<float>(k)};
                callback({i, j, k}, grid + center - halfExtent);
            }
        }
    }
}

int BoxObjectPlacer::GetObjectCount() const {
    const GridIndex n = GridCounts();
    const int all = n.x * n.y * n.z;
    if (fillInterior) return all;
    // Takes away the inner block: a 4 x 4 x 4 grid leaves 64 - 8 = 56. Each factor is clamped by
    // itself because two negative ones would multiply to a positive count: 1 x 1 x 3 would lose a
    // point.
    return all - std::max(0, n.x - 2) * std::max(0, n.y - 2) * std::max(0, n.z - 2);
}

void BoxObjectPlacer::Clear() { TransformExt::DestroyChildren(GetTransform()); }

// Clearing comes first, since afterwards it would destroy the new copies as well. It also happens
// when the checks below fail, so a failed placing leaves no old copies behind. All children go,
// including ones that were not placed here.
void BoxObjectPlacer::UpdatePlacing() {
    Clear();
    if (!objectTemplate) {
        engine::Log::Errorf("BoxObjectPlacer", "'{}' has no objectTemplate to place", Owner().Name());
        return;
    }
    if (!SpacingIsPositive()) {
        engine::Log::Errorf("BoxObjectPlacer", "'{}' has a spacing that is not greater than 0: ({}, {}, {})",
                            Owner().Name(), spacing.x, spacing.y, spacing.z);
        return;
    }
    IterateSpawnPoint([this](GridIndex, const Vector3& position) {
        engine::SceneObject& copy = engine::Instantiate(GetWorld(), *objectTemplate, &GetTransform());
        // The copy is already a child of this object, so the grid position, which is in local
        // space, can be set as it is.
        copy.GetTransform().SetLocalPosition(position);
    });
}

}  // namespace Mirefold
