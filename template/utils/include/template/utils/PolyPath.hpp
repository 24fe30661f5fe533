#pragma once
/// PolyPath: an editable polyline of points local to its object's transform, walked by
/// the path-following and patrol behaviours. A component: its object owns it and its
/// points. Positions are metres in the object's local space; rotations are Euler degrees,
/// carried along for tools and not used by the path queries.

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

class PolyPath : public engine::Component {
    WHIRL_TYPE(PolyPath, engine::Component)

public:
    struct Point {
        WHIRL_RECORD(Point)
        static void Describe(engine::TypeBuilder<Point>& t);

        engine::Vector3 position;
        engine::Vector3 rotation;
    };

    /// One line of the scene-view drawing, in world space.
    struct DebugSegment {
        engine::Vector3 from;
        engine::Vector3 to;
        engine::Color color;
    };

    static void Describe(engine::TypeBuilder<PolyPath>& t);

    std::vector<Point> points{Point{{0, 0, 0}, {}}, Point{{0, 0, 1}, {}}};

    /// A fresh list: every point's position through the transform, in order.
    std::vector<engine::Vector3> GetWorldPosition() const;

    /// What the scene view draws: a green line between consecutive points and, from three
    /// points on, a red closing line from the last back to the first.
    std::vector<DebugSegment> DebugSegments() const;
};
