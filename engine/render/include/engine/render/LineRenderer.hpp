#pragma once
/// LineRenderer: a camera-facing polyline through a list of points, in world space or in
/// the object's local space. A component: its object owns it and its points. Units:
/// metres.

#include <span>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Gradient.hpp"

namespace engine {

class LineRenderer final : public Component {
    WHIRL_TYPE(LineRenderer, Component)

public:
    static void Describe(TypeBuilder<LineRenderer>& t);

    bool useWorldSpace = true;
    /// Join the last point back to the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    /// Along the line, first point (t = 0) to last (t = 1).
    Gradient color{Color::White(), Color::White()};

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    /// New points are at the origin; a negative count counts as 0.
    void SetPositionCount(int count);
    /// Out of range: refused with an error in the log.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& Positions() const { return positions_; }
    /// The points in world space (transformed from local space when !useWorldSpace).
    std::vector<Vector3> WorldPositions() const;
    void SetWidth(float width) { startWidth = endWidth = width; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class RenderRegistry;
    size_t registryIndex_ = 0;
    std::vector<Vector3> positions_;
};

}  // namespace engine
