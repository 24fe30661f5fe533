/*
 * Checks the arithmetic, length, normalising, blending and Vector3 conversions of Vector4. Two
 * checks run at compile time, so a break there stops the build; the rest share one vector that
 * goes through the compound operators first.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector4.hpp"

namespace engine {
namespace {

static_assert(Vector4{1, 2, 3, 4} * 2.0f == Vector4{2, 4, 6, 8});
static_assert(Vector4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}) == 10.0f);

TEST(Vector4, ArithmeticLengthAndConversions) {
    Vector4 v{1.0f, 2.0f, 3.0f, 4.0f};
    v += Vector4::One();
    // Adding and taking off 1, then multiplying and dividing by 3, brings v back to {1, 2, 3, 4},
    // which the later checks rely on.
    v -= {1.0f, 1.0f, 1.0f, 1.0f};
    v *= 3.0f;
    v /= 3.0f;
    EXPECT_TRUE(Vector4::ExactlyEqual(v, {1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(Vector4::ExactlyEqual(-v, {-1.0f, -2.0f, -3.0f, -4.0f}));
    EXPECT_FLOAT_EQ((Vector4{1.0f, 1.0f, 1.0f, 1.0f}).Length(), 2.0f);
    EXPECT_EQ((Vector4{0.0f, 0.0f, 0.0f, 2.0f}).Normalized(), (Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
    // A zero vector has no direction, so it stays zero instead of turning into NaN.
    EXPECT_TRUE(Vector4::ExactlyEqual(Vector4::Zero().Normalized(), Vector4::Zero()));
    // The blend factor is held to 1: t = 2 gives v, not 2v.
    EXPECT_TRUE(Vector4::ExactlyEqual(Vector4::Lerp(Vector4::Zero(), v, 2.0f), v));
    EXPECT_TRUE(Vector4::ExactlyEqual(Vector4::Scale(v, v), {1.0f, 4.0f, 9.0f, 16.0f}));
    EXPECT_TRUE(Vector4::ExactlyEqual(ToVector4(Vector3{1.0f, 2.0f, 3.0f}, 1.0f),
                                      {1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(Vector3::ExactlyEqual(ToVector3(v), {1.0f, 2.0f, 3.0f}));
}

}  // namespace
}  // namespace engine
