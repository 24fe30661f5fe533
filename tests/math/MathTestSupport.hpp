/*
 * Lets the math tests compare floating-point values within a tolerance and print both sides when a
 * check fails. The helpers return an AssertionResult, meant for EXPECT_TRUE, whose failure message
 * is built through PrintToString. That in turn finds the PrintTo overloads declared here, so a
 * test that includes this header gets readable output for its own checks too.
 */
#pragma once
// Tolerance checks and readable printing for the math value types.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Math.hpp"

namespace engine {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print. Elsewhere they would be ignored and failures would show in a
// default form.
inline void PrintTo(Vector2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(Vector3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(Vector4 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(Quaternion q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(Color c, std::ostream* os) {
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// Prints by row, as matrices are written on paper, although the elements are stored by column. The
// leading newline keeps the rows aligned whatever text comes before.
inline void PrintTo(const Matrix4x4& a, std::ostream* os) {
    *os << "\n";
    for (int row = 0; row < 4; ++row) {
        *os << "  [" << a(row, 0) << ", " << a(row, 1) << ", " << a(row, 2) << ", " << a(row, 3)
            << "]\n";
    }
}

}  // namespace engine

namespace mathtest {

// Measures the distance between the two points, not each component, so small errors on several
// axes add up. A NaN in either vector makes the comparison false and so counts as a failure.
inline testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected,
                                     float tolerance = 1e-4f) {
    if ((actual - expected).Length() <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not within "
                                       << tolerance << " of " << testing::PrintToString(expected);
}

inline testing::AssertionResult Near(engine::Vector2 actual, engine::Vector2 expected,
                                     float tolerance = 1e-4f) {
    // Both sides are lifted in the same way, so the added component cannot contribute to the
    // distance.
    return Near(engine::ToVector3(actual), engine::ToVector3(expected), tolerance);
}

/// Same rotation (q and -q alike) within tolerance degrees.
inline testing::AssertionResult SameRotation(engine::Quaternion actual, engine::Quaternion expected,
                                             float toleranceDegrees = 0.01f) {
    const float angle = engine::Quaternion::Angle(actual, expected);
    // A NaN angle fails this comparison and is reported as a difference.
    if (angle <= toleranceDegrees) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << testing::PrintToString(actual) << " differs from " << testing::PrintToString(expected)
           << " by " << angle << " degrees";
}

inline testing::AssertionResult IsUnit(engine::Quaternion q, float tolerance = 1e-5f) {
    // The dot product of a quaternion with itself is its squared length, so the tolerance applies
    // to the length after the root.
    const float length = std::sqrt(engine::Quaternion::Dot(q, q));
    if (std::abs(length - 1.0f) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(q) << " has length " << length;
}

inline testing::AssertionResult Near(const engine::Matrix4x4& actual,
                                     const engine::Matrix4x4& expected, float tolerance = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that NaN fails: with a plain > a NaN difference would compare
        // false and pass. A tolerance of 0 asks for equal elements. The index reported is column *
        // 4 + row, so element 12 is row 0, column 3.
        if (!(std::abs(actual.m[i] - expected.m[i]) <= tolerance)) {
            return testing::AssertionFailure()
                   << "element " << i << " differs:" << testing::PrintToString(actual) << "expected"
                   << testing::PrintToString(expected);
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace mathtest
