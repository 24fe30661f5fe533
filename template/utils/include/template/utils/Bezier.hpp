#pragma once
/// Bezier: a piecewise cubic Bezier path held by a component. Segment i runs from
/// point i to point i + 1 (with `loop`, the last point back to point 0). Positions are
/// in the path's local space, metres; results are plain values, nothing is kept.

#include "engine/core/Component.hpp"
#include "engine/math/Matrix4x4.hpp"

#include <vector>

namespace Mirefold {

class Bezier : public engine::Component {
    WHIRL_TYPE(Bezier, engine::Component)

public:
    /// One point of the path and its handles, all absolute positions in local space.
    struct Point {
        WHIRL_RECORD(Point)
        static void Describe(engine::TypeBuilder<Point>& t);

        engine::Vector3 position{0, 0, 0};
        engine::Vector3 inTangentHandle{0, 0, -1};
        /// Up at the arriving tangent is this minus inTangentHandle.
        engine::Vector3 inTangentTwistHandle{0, 1, -1};
        engine::Vector3 outTangentHandle{0, 0, 1};
        /// Up at the leaving tangent is this minus outTangentHandle.
        engine::Vector3 outTangentTwistHandle{0, 1, 1};

        engine::Vector3 InTangentPosition() const { return inTangentHandle; }
        engine::Vector3 OutTangentPosition() const { return outTangentHandle; }
        engine::Quaternion OutRotation() const;
        engine::Quaternion InRotation() const;
    };

    static void Describe(engine::TypeBuilder<Bezier>& t);

    Bezier();

    std::vector<Point> controlPoints;
    bool loop = false;

    int PointCount() const { return static_cast<int>(controlPoints.size()); }

    /// The cubic Bernstein form; t is not clamped.
    static engine::Vector3 BezierPathCalculation(const engine::Vector3& p0, const engine::Vector3& p1,
                                                 const engine::Vector3& p2, const engine::Vector3& p3, float t);
    /// The frame at t of segment `index` in local space (scale 1). False and the identity
    /// when there is no such segment (the last point of an open path starts none).
    bool LocalEvaluate(int index, float t, engine::Matrix4x4& result) const;
    /// LocalEvaluate moved to world space by the object's transform.
    bool Evaluate(int index, float t, engine::Matrix4x4& result) const;
    /// Sum of the open segments' lengths, each as `res` chords; a loop's closing
    /// segment is not counted.
    float GetApproximateLength(int res) const;
    /// `pointCount` local frames spread evenly by distance from the start to the end of
    /// the open segments.
    std::vector<engine::Matrix4x4> GetPoints(int pointCount, int res) const;

private:
    static float GetApproximateLength(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                      const engine::Vector3& p3, int res);
    engine::Matrix4x4 GetPoint(float length, int res) const;
    float SegmentLength(int index, int res) const;
};

}  // namespace Mirefold
