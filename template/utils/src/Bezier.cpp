/*
 * Evaluates a path of cubic segments, each shaped by the out handle of its first point and the in
 * handle of its second. LocalEvaluate turns a segment index and a parameter into a frame in the
 * object's own space, and Evaluate carries that frame into world space. The length functions add
 * up chords; GetPoint walks the same sums to find the segment at a given distance, and GetPoints
 * calls it at even distances.
 */
#include "template/utils/Bezier.hpp"

#include "engine/core/Transform.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

void Bezier::Point::Describe(engine::TypeBuilder<Point>& t) {
    t.Field("position", &Point::position);
    t.Field("inTangentHandle", &Point::inTangentHandle);
    t.Field("inTangentTwistHandle", &Point::inTangentTwistHandle);
    t.Field("outTangentHandle", &Point::outTangentHandle);
    t.Field("outTangentTwistHandle", &Point::outTangentTwistHandle);
}

// Forward is the direction in which the curve leaves the point. The up direction runs from the
// tangent handle, not from the point, to the twist handle.
Quaternion Bezier::Point::OutRotation() const {
    return Quaternion::LookRotation(outTangentHandle - position, outTangentTwistHandle - outTangentHandle);
}

// The in handle lies before the point, so the subtraction is the reverse of OutRotation's and both
// rotations face the direction of travel.
Quaternion Bezier::Point::InRotation() const {
    return Quaternion::LookRotation(position - inTangentHandle, inTangentTwistHandle - inTangentHandle);
}

void Bezier::Describe(engine::TypeBuilder<Bezier>& t) {
    t.Field("controlPoints", &Bezier::controlPoints);
    t.Field("loop", &Bezier::loop, "a closing segment joins the last point to the first");
}

Bezier::Bezier() {
    // The second point keeps the handles of a new point: they are absolute, so they sit
    // around the origin, not around (0, 0, 1).
    controlPoints.resize(2);
    controlPoints[1].position = {0, 0, 1};
}

Vector3 Bezier::BezierPathCalculation(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                      float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

bool Bezier::LocalEvaluate(int index, float t, Matrix4x4& result) const {
    const int count = PointCount();
    // The last point starts a segment only in a loop: with 4 points, index 3 is refused on an open
    // path and joins point 3 to point 0 on a loop. An empty path is refused too, before the modulo
    // by count.
    const bool startsSegment = index >= 0 && index < count && (index < count - 1 || loop);
    if (!startsSegment) {
        result = Matrix4x4::Identity();
        return false;
    }
    const Point& from = controlPoints[index];
    const Point& to = controlPoints[(index + 1) % count];
    const Vector3 position =
        BezierPathCalculation(from.position, from.outTangentHandle, to.inTangentHandle, to.position, t);
    const Quaternion rotation = Quaternion::Lerp(from.OutRotation(), to.InRotation(), t);
    result = Matrix4x4::TRS(position, rotation, Vector3::One());
    return true;
}

bool Bezier::Evaluate(int index, float t, Matrix4x4& result) const {
    Matrix4x4 local;
    const bool found = LocalEvaluate(index, t, local);
    // For a refused index `local` is the identity, so the result is the object's own matrix and
    // only the return value tells the difference.
    result = GetTransform().LocalToWorldMatrix() * local;
    return found;
}

float Bezier::GetApproximateLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                   int res) {
    // Also keeps the division by res below from dividing by zero.
    if (res <= 0) return 0.0f;
    float length = 0.0f;
    Vector3 previous = p0;
    for (int k = 1; k <= res; ++k) {
        const Vector3 next = BezierPathCalculation(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(res));
        length += Vector3::Distance(previous, next);
        previous = next;
    }
    return length;
}

// Needs index + 1 to be a valid point: there is no wrap here, so lengths cover the open segments
// and leave out a loop's closing one.
float Bezier::SegmentLength(int index, int res) const {
    const Point& from = controlPoints[index];
    const Point& to = controlPoints[index + 1];
    return GetApproximateLength(from.position, from.outTangentHandle, to.inTangentHandle, to.position, res);
}

float Bezier::GetApproximateLength(int res) const {
    float length = 0.0f;
    for (int i = 0; i + 1 < PointCount(); ++i) length += SegmentLength(i, res);
    return length;
}

Matrix4x4 Bezier::GetPoint(float length, int res) const {
    // Inside a segment the parameter is taken proportional to distance: exact only for
    // evenly parametrised segments, which is what editor-made paths mostly are.
    float start = 0.0f;
    for (int i = 0; i + 1 < PointCount(); ++i) {
        const float segment = SegmentLength(i, res);
        const float end = start + segment;
        // Both ends belong to a segment so that the path's first and last points are
        // samples too.
        if (segment > 0.0f && length >= start && length <= end) {
            Matrix4x4 frame;
            // With segments of length 4 and 6, a length of 7 falls in the second one at (7 - 4) /
            // 6 = 0.5.
            LocalEvaluate(i, (length - start) / segment, frame);
            return frame;
        }
        start = end;
    }
    return Matrix4x4::Identity();
}

std::vector<Matrix4x4> Bezier::GetPoints(int pointCount, int res) const {
    std::vector<Matrix4x4> points;
    if (pointCount <= 0) return points;
    const float total = GetApproximateLength(res);
    points.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        const float fraction = pointCount == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(pointCount - 1);
        // Three points on a path of length 10 sit at 0, 5 and 10. The min stops rounding from
        // pushing the last one past the end, where GetPoint would return the identity.
        points.push_back(GetPoint(std::min(total, total * fraction), res));
    }
    return points;
}

}  // namespace Mirefold
