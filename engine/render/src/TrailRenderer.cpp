#include "engine/render/TrailRenderer.hpp"

#include "RenderRegistry.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("time", &TrailRenderer::time, "seconds a point lives").Positive(3600);
    t.Field("startWidth", &TrailRenderer::startWidth, "metres").Range(0, 10000);
    t.Field("endWidth", &TrailRenderer::endWidth, "metres").Range(0, 10000);
    t.Field("color", &TrailRenderer::color);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance, "metres")
        .Range(0, 10000);
    t.Operation("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::OnEnabled() {
    // Whatever happened while disabled (a teleport, a respawn) must not draw a streak.
    points_.clear();
    JoinRenderer(*this);
}

void TrailRenderer::OnDisabled() {
    LeaveRenderer(*this);
}

void TrailRenderer::OnAfterUpdate() {
    const double now = GetTime().time;
    while (!points_.empty() && now - points_.front().time > static_cast<double>(time))
        points_.pop_front();
    if (!emitting) return;

    const Point head{GetTransform().Position(), now};
    const size_t n = points_.size();
    // The last point follows the object until it is minVertexDistance past the one
    // before, then stays and a new last point starts.
    if (n >= 2 && Vector3::Distance(points_[n - 2].position, head.position) < minVertexDistance)
        points_.back() = head;
    else if (n == 1 && Vector3::Distance(points_[0].position, head.position) < 1e-5f)
        points_.back() = head;
    else
        points_.push_back(head);
}

}  // namespace engine
