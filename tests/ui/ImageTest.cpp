/*
 * Checks the shapes an image produces for its fill and slicing modes. Most tests set fields on one
 * image and ask it directly for its quads over a rectangle given by hand, so the results do not
 * depend on a layout pass. Straight fills and slices are compared by corner and texture
 * coordinate. Radial fills are judged by total area and by sample points, which leaves open how
 * the wedge is cut into quads.
 */
#include "UiFixture.hpp"

#include <cmath>

namespace engine::testing {
namespace {

// Shoelace formula; the modulo joins corner 3 back to corner 0. For 200 by 100 the terms are 0,
// 20000, 20000 and 0, and half their sum is 20000. The result is signed: a quad wound clockwise
// would count as negative, so the area checks also fail on reversed winding.
float QuadArea(const UiLocalQuad& q) {
    float twice = 0;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 a = q.positions[i], b = q.positions[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

// Tells whether a point lies in one of the quads, each taken as the two triangles 0-1-2 and 0-2-3.
bool Covers(const std::vector<UiLocalQuad>& quads, Vector2 p) {
    const auto inside = [&](Vector2 a, Vector2 b, Vector2 c) {
        const auto cross = [](Vector2 u, Vector2 v, Vector2 w) {
            return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
        };
        // The point must lie to the left of each edge, which holds inside an anticlockwise
        // triangle. Zero counts as inside, so points on an edge are covered.
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    for (const UiLocalQuad& q : quads)
        if (inside(q.positions[0], q.positions[1], q.positions[2]) ||
            inside(q.positions[0], q.positions[2], q.positions[3]))
            return true;
    return false;
}

class ImageTest : public UiFixture {
protected:
    ImageTest() {
        image = &MakeImage("Image", MakeCanvas(), {0, 0, 200, 100});
        image->type = ImageType::Filled;
    }
    // Starts from a new vector on each call, so a count of quads belongs to that call alone. The
    // rectangle matches the one the image was made with.
    std::vector<UiLocalQuad> Mesh() const {
        std::vector<UiLocalQuad> out;
        image->PopulateMesh({0, 0, 200, 100}, {}, out);
        return out;
    }
    Image* image;
};

TEST_F(ImageTest, FillAmountIsKeptBetweenZeroAndOne) {
    // NaN needs its own row: ordered comparisons with it are false, so a clamp built from them can
    // let it through. Here it must become 0.
    const std::pair<float, float> cases[] = {
        {-0.5f, 0}, {0.3f, 0.3f}, {1.7f, 1}, {std::nanf(""), 0}};
    for (auto [given, kept] : cases) {
        image->SetFillAmount(given);
        EXPECT_FLOAT_EQ(image->fillAmount, kept) << given;
    }
    // Written past the setter (an animation clip, a data file): drawn as if clamped.
    image->fillAmount = 1.5f;
    const auto full = Mesh();
    ASSERT_EQ(full.size(), 1u);
    EXPECT_FLOAT_EQ(QuadArea(full[0]), 200 * 100);
    image->fillAmount = -1;
    // Nothing filled means no quads, rather than one quad of zero size.
    EXPECT_TRUE(Mesh().empty());
}

TEST_F(ImageTest, BarsFillFromTheirOrigin) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        UiRect area, uv;
    };
    // A quarter of the width is 50 and of the height 25. Right therefore starts at 200 - 50 = 150
    // and Top at 100 - 25 = 75. The texture is cut in the same proportion, so the picture is
    // revealed and not squeezed.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, {0, 0, 50, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, FillOrigin::Right, {150, 0, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, FillOrigin::Bottom, {0, 0, 200, 25}, {0, 0, 1, 0.25f}},
        {FillMethod::Vertical, FillOrigin::Top, {0, 75, 200, 25}, {0, 0.75f, 1, 0.25f}},
    };
    image->fillAmount = 0.25f;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        const auto mesh = Mesh();
        ASSERT_EQ(mesh.size(), 1u);
        EXPECT_EQ(mesh[0].positions[0], c.area.Min());
        EXPECT_EQ(mesh[0].positions[2], c.area.Max());
        EXPECT_EQ(mesh[0].uvs[0], c.uv.Min());
        EXPECT_EQ(mesh[0].uvs[2], c.uv.Max());
    }
}

TEST_F(ImageTest, RadialFillSweepsAWedgeFromItsOrigin) {
    image->fillMethod = FillMethod::Radial360;
    // Every quarter of the amount covers one quarter of the area, however wide the rectangle.
    for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
        image->fillAmount = amount;
        float area = 0;
        // Summed over the quads because their number may change with the amount; at 0.25 the total
        // must be 5000.
        for (const UiLocalQuad& q : Mesh()) area += QuadArea(q);
        EXPECT_NEAR(area, amount * 200 * 100, 1e-2f) << amount;
    }
    // A quarter from the top, clockwise, is the top-right quarter; anticlockwise the top-left.
    image->fillAmount = 0.25f;
    image->fillOrigin = FillOrigin::Top;
    image->fillClockwise = true;
    // The centre is (100, 50), so these two points mirror each other across the vertical line the
    // sweep starts from.
    EXPECT_TRUE(Covers(Mesh(), {150, 75}));
    EXPECT_FALSE(Covers(Mesh(), {50, 75}));
    image->fillClockwise = false;
    EXPECT_TRUE(Covers(Mesh(), {50, 75}));
    EXPECT_FALSE(Covers(Mesh(), {150, 75}));
    // An eighth from the right, anticlockwise: just above the right edge's middle.
    image->fillAmount = 0.125f;
    image->fillOrigin = FillOrigin::Right;
    // The first point is 90 right of the centre and 5 above it, just inside the sweep. The second
    // lies as far below the starting line, and the third, 10 right and 45 up, is beyond an eighth.
    EXPECT_TRUE(Covers(Mesh(), {190, 55}));
    EXPECT_FALSE(Covers(Mesh(), {190, 45}));
    EXPECT_FALSE(Covers(Mesh(), {110, 95}));
}

TEST_F(ImageTest, SlicedSpritesKeepTheirCorners) {
    image->type = ImageType::Sliced;
    image->sprite = UiSprite::RoundedRect;
    std::vector<UiLocalQuad> mesh;
    image->PopulateMesh({0, 0, 300, 100}, {}, mesh);
    // Three columns by three rows: four corners, four edges and the middle.
    ASSERT_EQ(mesh.size(), 9u);
    EXPECT_EQ(mesh[0].positions[2], (Vector2{16, 16})) << "the corner keeps the sprite's 16 units";
    // The 16 units of the corner are a quarter of the sprite, which makes the sprite 64 units
    // across.
    EXPECT_EQ(mesh[0].uvs[2], (Vector2{0.25f, 0.25f}));
    mesh.clear();
    image->PopulateMesh({0, 0, 20, 20}, {}, mesh);  // too small for two corners
    // Two corners of 16 need 32 but there are 20, so each shrinks to 10. Edges and middle are left
    // with no size and are dropped, leaving four quads.
    EXPECT_EQ(mesh.size(), 4u);
    EXPECT_EQ(mesh[0].positions[2], (Vector2{10, 10}));
    EXPECT_EQ(mesh[0].texture.kind, UiTextureKind::Image);
    EXPECT_NE(Ui().BuildDrawList().FindImage(mesh[0].texture.imageId), nullptr)
        << "the draw list carries the sprite's pixels";
}

}  // namespace
}  // namespace engine::testing
