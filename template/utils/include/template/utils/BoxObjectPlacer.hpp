#pragma once
/// BoxObjectPlacer: places copies on a regular grid centred in a box, on its surface
/// only or throughout. Sizes and positions in the placer's local space, metres. The
/// copies are owned by the world as children of the placer (see ObjectPlacer).

#include "template/utils/ObjectPlacer.hpp"

#include <cstdint>
#include <functional>

namespace Mirefold {

class BoxObjectPlacer : public ObjectPlacer {
    WHIRL_TYPE(BoxObjectPlacer, ObjectPlacer)

public:
    struct GridIndex {
        int x = 0, y = 0, z = 0;
        friend bool operator==(const GridIndex&, const GridIndex&) = default;
    };
    using SpawnPointCallback = std::function<void(GridIndex index, const engine::Vector3& localPosition)>;

    static void Describe(engine::TypeBuilder<BoxObjectPlacer>& t);

    engine::Vector3 center{0, 0, 0};
    engine::Vector3 size{1, 1, 1};
    /// Every component greater than 0.
    engine::Vector3 spacing{1, 1, 1};
    bool fillInterior = false;
    /// Draw the grid points in an editor's scene view.
    bool gizmo = false;

    /// More points than this are refused by UpdatePlacing and IterateSpawnPoint, with an
    /// error that names the count and this bound.
    static constexpr int64_t kMaximumPoints = 1'000'000;

    /// Refused above kMaximumPoints.
    void UpdatePlacing() override;
    void Clear() override;
    /// Exact; saturates at INT64_MAX for a grid beyond even that.
    int64_t GetObjectCount() const override;

    /// Calls `callback` for every placement point, x outermost, z innermost. Refused
    /// (nothing called) above kMaximumPoints.
    void IterateSpawnPoint(const SpawnPointCallback& callback) const;

private:
    struct AxisCounts {
        int64_t x = 0, y = 0, z = 0;
    };
    bool SpacingIsPositive() const;
    /// Points along each axis, saturating at INT64_MAX; all 0 when a spacing is not
    /// positive.
    AxisCounts GridCounts() const;
    /// Logs and returns false above kMaximumPoints.
    bool CountIsPlaceable(int64_t count) const;
};

}  // namespace Mirefold
