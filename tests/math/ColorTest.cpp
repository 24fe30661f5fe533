/*
 * Checks colour parsing, arithmetic, blending and conversion to bytes. Hex parsing runs as a
 * parameterised table in which a case without an expected colour must be rejected. The remaining
 * tests compare colours with operator== and rely on the PrintTo overloads of the support header
 * for readable failures.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "MathTestSupport.hpp"
#include "engine/math/Color.hpp"

namespace engine {
namespace {

// An empty optional means that the text must be refused.
struct HexCase {
    std::string_view text;
    std::optional<Color> expected;
};

class ColorFromHex : public testing::TestWithParam<HexCase> {};

TEST_P(ColorFromHex, ParsesOnlyWellFormedText) {
    const HexCase& c = GetParam();
    const std::optional<Color> parsed = Color::FromHex(c.text);
    // Has to be an ASSERT: it guarantees that when parsed holds a colour, expected does too, so
    // both can be dereferenced below.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
        EXPECT_EQ(*parsed, *c.expected);
    }
}

// Six digits give alpha 1 and eight supply it, with the leading # optional. For example 33 is 51,
// and 51 / 255 = 0.2. "#12 456" and "#-12345" have the right length, so only a check of every
// character refuses them; a lenient number parser could accept the sign.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorFromHex,
    testing::Values(HexCase{"#FF0000", Color::Red()}, HexCase{"#00ff00", Color::Green()},
                    HexCase{"#0000FF80", Color{0.0f, 0.0f, 1.0f, 128.0f / 255.0f}},
                    HexCase{"336699", Color{0.2f, 0.4f, 0.6f, 1.0f}},
                    HexCase{"#FFFFFF00", Color{1.0f, 1.0f, 1.0f, 0.0f}}, HexCase{"", std::nullopt},
                    HexCase{"#", std::nullopt}, HexCase{"#12345", std::nullopt},
                    HexCase{"#1234567", std::nullopt}, HexCase{"#123456789", std::nullopt},
                    HexCase{"#GG0000", std::nullopt}, HexCase{"#12 456", std::nullopt},
                    HexCase{"##123456", std::nullopt}, HexCase{"#-12345", std::nullopt}));

TEST(Color, NamedColorsAndArithmetic) {
    // Alpha takes part in the arithmetic like the other channels, and nothing is clamped: 1 + 1
    // stays 2.
    EXPECT_EQ(Color::Red() + Color::Green(), (Color{1.0f, 1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(Color::Yellow() * Color::Cyan(), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Color::White() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(0.5f * Color::White(), Color::White() * 0.5f);
    EXPECT_EQ(Color::White() - Color::Blue(), (Color{1.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Color::Clear().a, 0.0f);
    EXPECT_EQ(Color{}.a, 1.0f);
    EXPECT_NE(Color::Black(), Color::Clear());
}

TEST(Color, LerpClampsAndUnclampedExtrapolates) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.25f),
              (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), -1.0f), Color::Black());
    // Twice the way from black to mid grey is 0 + 2 * 0.5 = 1 in each colour channel, while alpha
    // is 1 at both ends and stays there.
    EXPECT_EQ(Color::LerpUnclamped(Color::Black(), Color::Gray(), 2.0f), Color::White());
}

TEST(Color, Vector4AndColor32Conversions) {
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_TRUE(Vector4::ExactlyEqual(c.ToVector4(), {0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(Color::FromVector4(c.ToVector4()), c);

    struct Case {
        Color color;
        Color32 bytes;
    };
    // Channels are scaled by 255 and rounded, not truncated: 0.25 gives 63.75 and becomes 64,
    // 0.999 gives 254.745 and becomes 255.
    const Case cases[] = {
        {Color::White(), {255, 255, 255, 255}},
        {Color::Clear(), {0, 0, 0, 0}},
        {{0.5f, 0.25f, 1.0f / 255.0f, 0.999f}, {128, 64, 1, 255}},
        // Out-of-range (HDR) channels saturate rather than wrapping round.
        {{1.5f, -0.2f, 2.0f, 1.0f}, {255, 0, 255, 255}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.color));
        EXPECT_EQ(Color32::FromColor(k.color), k.bytes);
    }
    const Color32 bytes{51, 102, 153, 255};
    EXPECT_EQ(bytes.ToColor(), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    // Bytes must survive the trip through floats unchanged: 51 becomes 0.2 and comes back as 51.
    EXPECT_EQ(Color32::FromColor(bytes.ToColor()), bytes);
}

}  // namespace
}  // namespace engine
