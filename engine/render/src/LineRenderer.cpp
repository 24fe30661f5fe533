/*
 * Keeps a line's points and drawing settings, and hands the points out in world space whichever
 * space they are stored in. Writing by index never grows the list, so SetPositionCount or
 * SetPositions has to size it first.
 */
#include "engine/render/LineRenderer.hpp"

#include <algorithm>

#include "RenderRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace engine {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions_);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("loop", &LineRenderer::loop);
    t.Field("startWidth", &LineRenderer::startWidth, "metres").Range(0, 10000);
    t.Field("endWidth", &LineRenderer::endWidth, "metres").Range(0, 10000);
    t.Field("color", &LineRenderer::color);
}

void LineRenderer::OnEnabled() {
    JoinRenderer(*this);
}
void LineRenderer::OnDisabled() {
    LeaveRenderer(*this);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list; shrinking drops points from the end and keeps the rest.
    positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Errorf("render", "line on '{}': position {} is outside the {} positions",
                    Owner().Name(), index, PositionCount());
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition this logs nothing, so a bad index looks the same as a point stored at the
    // origin.
    if (index < 0 || index >= PositionCount()) return Vector3::Zero();
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // World-space points are returned as stored, so moving the transform leaves them in place;
    // local points follow it.
    if (useWorldSpace) return positions_;
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const Vector3& p : positions_) out.push_back(m.MultiplyPoint3x4(p));
    return out;
}

}  // namespace engine
