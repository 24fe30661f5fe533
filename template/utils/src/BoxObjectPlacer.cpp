#include "template/utils/BoxObjectPlacer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Instantiate.hpp"
#include "template/utils/TransformExt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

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

namespace {

constexpr int64_t kSaturated = std::numeric_limits<int64_t>::max();

int64_t PointsAlong(float extent, float step) {
    // Halves go to the even neighbour (the default floating-point rounding).
    const double points = std::nearbyint(double(extent) / double(step));
    if (!(points > 0)) return 0;
    return points >= 0x1p63 ? kSaturated : static_cast<int64_t>(points);
}

int64_t SaturatingProduct(int64_t a, int64_t b, int64_t c) {
    int64_t ab = 0, abc = 0;
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc)) return kSaturated;
    return abc;
}

}  // namespace

BoxObjectPlacer::AxisCounts BoxObjectPlacer::GridCounts() const {
    // A zero spacing would ask for an endless grid; the loader refuses it, code may not.
    if (!SpacingIsPositive()) return {};
    return {PointsAlong(size.x, spacing.x), PointsAlong(size.y, spacing.y), PointsAlong(size.z, spacing.z)};
}

bool BoxObjectPlacer::CountIsPlaceable(int64_t count) const {
    if (count <= kMaximumPoints) return true;
    engine::Log::Errorf("BoxObjectPlacer",
                        "'{}' refused: its grid of size ({}, {}, {}) at spacing ({}, {}, {}) has {} points, more than "
                        "the {} a placer may place (BoxObjectPlacer::kMaximumPoints)",
                        Owner().Name(), size.x, size.y, size.z, spacing.x, spacing.y, spacing.z,
                        count == kSaturated ? std::string("over 9.2e18") : std::to_string(count), kMaximumPoints);
    return false;
}

void BoxObjectPlacer::IterateSpawnPoint(const SpawnPointCallback& callback) const {
    const int64_t count = GetObjectCount();
    // An empty grid may still be long along one axis: walking it would find nothing.
    if (count == 0 || !CountIsPlaceable(count)) return;
    // Every axis has at least one point here, so none has more than the bound: ints.
    const AxisCounts counts = GridCounts();
    const GridIndex n{static_cast<int>(counts.x), static_cast<int>(counts.y), static_cast<int>(counts.z)};
    const Vector3 halfExtent =
        Vector3{spacing.x * static_cast<float>(n.x - 1), spacing.y * static_cast<float>(n.y - 1),
                spacing.z * static_cast<float>(n.z - 1)} *
        0.5f;
    for (int i = 0; i < n.x; ++i) {
        for (int j = 0; j < n.y; ++j) {
            for (int k = 0; k < n.z; ++k) {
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

int64_t BoxObjectPlacer::GetObjectCount() const {
    const AxisCounts n = GridCounts();
    const int64_t all = SaturatingProduct(n.x, n.y, n.z);
    if (fillInterior || all == kSaturated) return all;
    const auto inner = [](int64_t points) { return std::max<int64_t>(0, points - 2); };
    return all - SaturatingProduct(inner(n.x), inner(n.y), inner(n.z));
}

void BoxObjectPlacer::Clear() { TransformExt::DestroyChildren(GetTransform()); }

void BoxObjectPlacer::UpdatePlacing() {
    // Refused before the clear: a grid too large to place leaves the last placing as it was.
    if (!CountIsPlaceable(GetObjectCount())) return;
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
        copy.GetTransform().SetLocalPosition(position);
    });
}

}  // namespace Mirefold
