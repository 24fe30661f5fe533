/*
 * Keeps an ordered list of local points and turns it into world positions and coloured line
 * segments. DebugSegments builds on GetWorldPosition, so both show the transform as it is at the
 * time of the call.
 */
#include "template/utils/PolyPath.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

void PolyPath::Point::Describe(engine::TypeBuilder<Point>& t) {
    t.Field("position", &Point::position, "metres, local to the path's transform");
    t.Field("rotation", &Point::rotation, "Euler degrees, carried along for tools");
}

void PolyPath::Describe(engine::TypeBuilder<PolyPath>& t) {
    t.Field("points", &PolyPath::points, "the path's points in order");
}

std::vector<engine::Vector3> PolyPath::GetWorldPosition() const {
    const engine::Transform& transform = Owner().GetTransform();
    std::vector<engine::Vector3> world;
    world.reserve(points.size());
    // Order and count are kept, so an index into the result matches one into points. The rotations
    // are not used here.
    for (const Point& p : points) world.push_back(transform.TransformPoint(p.position));
    return world;
}

std::vector<PolyPath::DebugSegment> PolyPath::DebugSegments() const {
    constexpr engine::Color kSegment{0.1f, 0.8f, 0.2f, 1.0f};
    constexpr engine::Color kClosing{0.8f, 0.1f, 0.2f, 1.0f};
    const std::vector<engine::Vector3> world = GetWorldPosition();
    std::vector<DebugSegment> segments;
    // Starting at 1 leaves an empty or one-point path without segments. Four points give three
    // segments here and a fourth from the closing line below.
    for (size_t i = 1; i < world.size(); ++i)
        segments.push_back({world[i - 1], world[i], kSegment});
    // Two points already make the only segment; closing them would draw it twice.
    if (world.size() >= 3) segments.push_back({world.back(), world.front(), kClosing});
    return segments;
}
