#pragma once
/// TrailRenderer: a ribbon that follows its object. While `emitting`, the object's
/// world position is recorded after every update (a new point once it has moved
/// `minVertexDistance`); points older than `time` seconds of game time drop off the
/// tail. A component: its object owns it and its points. Units: metres, seconds.

#include <deque>

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Gradient.hpp"

namespace engine {

class TrailRenderer final : public Component {
    WHIRL_TYPE(TrailRenderer, Component)

public:
    static void Describe(TypeBuilder<TrailRenderer>& t);

    struct Point {
        Vector3 position;  ///< world space
        double time = 0;   ///< game time when it was recorded
    };

    bool emitting = true;
    float time = 1.0f;        ///< seconds a point lives
    float startWidth = 0.3f;  ///< at the object
    float endWidth = 0.0f;    ///< at the tail
    /// From the object (t = 0) to the tail (t = 1).
    Gradient color{Color::White(), Color{1, 1, 1, 0}};
    float minVertexDistance = 0.1f;

    /// Drops every point.
    void Clear() { points_.clear(); }
    /// Oldest first; the last point is the object's latest recorded position.
    const std::deque<Point>& Points() const { return points_; }
    int PositionCount() const { return static_cast<int>(points_.size()); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnAfterUpdate() override;

private:
    friend class RenderRegistry;
    size_t registryIndex_ = 0;
    std::deque<Point> points_;
};

}  // namespace engine
