/*
 * Checks the geometry that DrawList produces on the CPU, along with the font and texture-handle
 * code that drawing relies on; no world or graphics context is set up. Shapes are added to a list,
 * then its vertices, indices and commands are read back. Vertices accumulate across adds, so the
 * expected positions depend on everything added before. Clips and transforms are state of the list
 * and apply to the adds that follow them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/BuiltinAssets.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Texture.hpp"

namespace engine {
namespace {

Vector2 XY(const DrawVertex& v) {
    return {v.position.x, v.position.y};
}

TEST(DrawListTest, RectsAreClippedWithTheirTextureCoordinates) {
    DrawList list;
    list.PushClipRect({0, 0, 100, 100});
    // The rectangle spans 50 to 150 on both axes and the clip ends at 100, so half of each side
    // remains and the texture coordinates stop at 0.5 too.
    list.AddRect({50, 50, 100, 100}, Color::White(), nullptr, {0, 0, 1, 1});  // 3/4 outside
    ASSERT_EQ(list.Vertices().size(), 4u);
    EXPECT_EQ(XY(list.Vertices()[0]), (Vector2{50, 50}));
    EXPECT_EQ(XY(list.Vertices()[2]), (Vector2{100, 100}));
    EXPECT_EQ(list.Vertices()[2].uv, (Vector2{0.5f, 0.5f}));
    list.AddRect({200, 200, 10, 10}, Color::White());  // wholly outside: nothing
    EXPECT_EQ(list.Vertices().size(), 4u);
    // Nested clips intersect; popping restores the outer one.
    list.PushClipRect({90, 0, 100, 100});
    list.AddRect({0, 0, 100, 10}, Color::White());
    // Each visible rectangle adds four vertices and the rejected one added none, so this one
    // starts at index 4. Offset 0 is its bottom-left corner and offset 2 the opposite one.
    EXPECT_EQ(XY(list.Vertices()[4]), (Vector2{90, 0}));
    EXPECT_EQ(XY(list.Vertices()[6]), (Vector2{100, 10}));
    list.PopClipRect();
    list.PopClipRect();
    EXPECT_EQ(list.CurrentClip(), nullptr);
    list.AddRect({-5, -5, 10, 10}, Color::White());
    EXPECT_EQ(XY(list.Vertices()[8]), (Vector2{-5, -5}));
}

TEST(DrawListTest, CommandsSplitOnlyWhereTheTextureChanges) {
    DrawList list;
    list.AddRect({0, 0, 1, 1}, Color::Red());
    list.AddRect({0, 0, 1, 1}, Color::Red());
    list.AddCircle({5, 5}, 2, Color::Blue());
    list.AddCircle({9, 5}, 2, Color::Blue());
    list.AddRect({0, 0, 1, 1}, Color::Red());
    ASSERT_EQ(list.Commands().size(), 3u);
    // A rectangle or circle takes six indices, so each pair makes 12 and the last rectangle starts
    // at 24. It cannot join the first command, because draw order has to be kept.
    EXPECT_EQ(list.Commands()[0].indexCount, 12u);
    EXPECT_EQ(list.Commands()[1].sprite, BuiltinSprite::Circle);
    EXPECT_EQ(list.Commands()[1].texture, nullptr);
    EXPECT_EQ(list.Commands()[1].indexCount, 12u);
    EXPECT_EQ(list.Commands()[2].firstIndex, 24u);
    EXPECT_EQ(list.Indices().size(), 30u);
}

TEST(DrawListTest, RoundedRectsAreNineSlicesWithCornersOfTheRadius) {
    DrawList list;
    list.AddRoundedRect({0, 0, 100, 40}, 10, Color::White());
    // Nine slices of four vertices each, with none shared.
    EXPECT_EQ(list.Vertices().size(), 36u);
    // The bottom-left corner slice is radius by radius.
    EXPECT_EQ(XY(list.Vertices()[2]), (Vector2{10, 10}));
    // A radius larger than half the height is clamped: the middle row has no height.
    DrawList clamped;
    // Half the height is 20, so the requested 50 becomes 20 and the corner slices meet in the
    // middle.
    clamped.AddRoundedRect({0, 0, 100, 40}, 50, Color::White());
    EXPECT_EQ(XY(clamped.Vertices()[2]), (Vector2{20, 20}));
}

TEST(DrawListTest, TransformMovesTwoDimensionalAddsIntoTheWorld) {
    DrawList list;
    list.SetTransform(Matrix4x4::TRS({0, 2, 5}, Quaternion::Identity(), {0.01f, 0.01f, 1}));
    list.AddRect({0, 0, 100, 50}, Color::Green());
    // The far corner (100, 50) is scaled to (1, 0.5) and then moved by (0, 2, 5).
    EXPECT_EQ(list.Vertices()[2].position, (Vector3{1, 2.5f, 5}));
    list.ResetTransform();
    list.SetBillboardAxes({0, 0, 1}, {0, 1, 0});
    list.AddBillboard({1, 1, 1}, {2, 4}, Color::White());
    // Half the width along the first axis takes 1 from z, and half the height along the second
    // takes 2 from y: (1, 1 - 2, 1 - 1).
    EXPECT_EQ(list.Vertices()[4].position, (Vector3{1, -1, 0}));  // bottom-left corner
}

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        // C3 A9 gives (3 << 6) + 0x29 = 0xE9. The FF case is written as two literals because a hex
        // escape would otherwise take in the following a.
        std::string text;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xFF"
         "a",
         {'?', 'a'}},
        {"\xC3", {'?'}},  // cut short
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> decoded;
        // NextCodepoint moves i forward itself. It must consume at least one byte even on
        // malformed input, or this loop would not end.
        for (size_t i = 0; i < c.text.size();) decoded.push_back(Font::NextCodepoint(c.text, i));
        EXPECT_EQ(decoded, c.codepoints) << c.text;
    }
}

TEST(FontTest, TextAdvancesByItsMeasuredWidthAndScalesWithSize) {
    BuiltinAssets builtins;
    const Font& font = builtins.DefaultFont();
    ASSERT_TRUE(font.IsLoaded()) << "DejaVu Sans is missing";
    const float small = font.MeasureWidth("Whirlrun", 20);
    EXPECT_GT(small, 40);
    // Width and line height grow in proportion to the size, so doubling the size doubles both.
    EXPECT_NEAR(font.MeasureWidth("Whirlrun", 40), small * 2, 0.01f);
    EXPECT_NEAR(font.LineHeight(40), font.LineHeight(20) * 2, 0.01f);
    DrawList list;
    const float advance = list.AddText(font, "Whirlrun", {10, 100}, 20, Color::White());
    EXPECT_NEAR(advance, small, 0.01f);
    // One quad for each of the eight letters.
    EXPECT_EQ(list.Vertices().size(), 8u * 4u);
    for (const DrawVertex& v : list.Vertices()) {
        EXPECT_GE(v.position.x, 9);
        EXPECT_LE(v.position.x, 10 + small + 1);
        // Descent is added to the baseline, so it counts as negative below it. One unit of slack
        // on each side allows for glyph edges.
        EXPECT_GE(v.position.y, 100 + font.Descent(20) - 1);
        EXPECT_LE(v.position.y, 100 + font.Ascent(20) + 1);
    }
    EXPECT_EQ(list.Commands().front().texture, &font.Atlas());
}

TEST(FontTest, AMissingFileLeavesAnEmptyFontAndSaysWhy) {
    // Created before the load so that the error is captured.
    LogCapture log;
    Font font;
    EXPECT_FALSE(font.LoadFromFile("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/font.ttf"));
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_EQ(font.MeasureWidth("abc", 20), 0);
    DrawList list;
    // An unloaded font measures and draws as nothing, so callers need no check of their own before
    // adding text.
    EXPECT_EQ(list.AddText(font, "abc", {0, 0}, 20, Color::White()), 0);
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(DrawListQuadTest, RotatedQuadsAreClippedExactlyWithInterpolatedCoordinates) {
    DrawList list;
    // A diamond around (10, 10) reaching 10 out; the clip keeps its right half.
    const Vector2 corners[4] = {{0, 10}, {10, 20}, {20, 10}, {10, 0}};
    const Vector2 uvs[4] = {{0, 0.5f}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0}};
    list.PushClipRect({10, 0, 100, 100});
    list.AddQuad2D(corners, uvs, Color::White());
    // What remains is (10, 20), (20, 10), (10, 0). Two of these corners lie exactly on the clip
    // edge and must not appear twice.
    ASSERT_EQ(list.Vertices().size(), 3u);  // the right half is a triangle
    for (const DrawVertex& v : list.Vertices()) {
        EXPECT_GE(v.position.x, 10 - 1e-4f);
        // uv follows position on this diamond: u = x / 20, v = y / 20.
        EXPECT_NEAR(v.uv.x, v.position.x / 20, 1e-5f);
        EXPECT_NEAR(v.uv.y, v.position.y / 20, 1e-5f);
    }
    EXPECT_EQ(list.Indices().size(), 3u);
    list.PopClipRect();
    list.PushClipRect({4, 4, 12, 12});  // a square a little larger than the diamond is wide at
                                        // its corners cuts them off: an octagon
    list.AddQuad2D(corners, uvs, Color::White());
    // The clip runs from 4 to 16. Its corner (16, 16) is 6 + 6 = 12 from the centre, past the
    // diamond's reach of 10, so each diamond edge survives in part and each tip is cut flat: eight
    // corners.
    EXPECT_EQ(list.Vertices().size(), 3u + 8u);
    list.PopClipRect();
    list.PushClipRect({50, 50, 5, 5});
    list.AddQuad2D(corners, uvs, Color::White());  // wholly outside
    EXPECT_EQ(list.Vertices().size(), 11u);
}

TEST(TextureHandleTest, HandlesFindLiveTexturesOnly) {
    // Kept outside the block so the number can be looked up after its texture is destroyed.
    uint64_t handle = 0;
    {
        Texture2D texture(2, 2);
        handle = texture.Handle();
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(Texture::FromHandle(handle), &texture);
    }
    EXPECT_EQ(Texture::FromHandle(handle), nullptr);
    // Zero is what an unset handle holds; live textures have a nonzero one.
    EXPECT_EQ(Texture::FromHandle(0), nullptr);
}

}  // namespace
}  // namespace engine
