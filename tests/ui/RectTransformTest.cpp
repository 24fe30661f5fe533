/*
 * Checks how anchors, pivot, anchoredPosition and sizeDelta turn into rectangles in canvas units,
 * pixels and world space. The expected numbers follow one rule per axis: the size is the anchors'
 * span of the parent plus sizeDelta, and the pivot sits at its own fraction along that span, moved
 * by anchoredPosition. A rectangle's x and y are its lower-left corner, with y pointing up. The
 * tests write fields directly and query at once without stepping a frame, so each query has to
 * reflect the current values.
 */
#include "UiFixture.hpp"

#include <functional>

namespace engine::testing {
namespace {

// Each component is compared on its own, so a failure shows which of the four is off; the label
// tells table cases apart.
void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& where) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << where;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << where;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << where;
}

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // A function rather than a fixed rectangle, because the same case is evaluated for two screen
    // sizes.
    std::function<UiRect(float w, float h)> expected;  // in canvas space for a w x h canvas
};

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, AnchorsAndPivotsResolveAgainstTheScreenAtEverySize) {
    const AnchorCase cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         [](float w, float h) {
             // Both anchors coincide, so the size is sizeDelta alone. At 800 x 600 the pivot lands
             // at (410, 320) and the corner at (360, 295).
             return UiRect{w / 2 + 10 - 50, h / 2 + 20 - 25, 100, 50};
         }},
        {"full stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         [](float w, float h) {
             // With stretched anchors sizeDelta is added to the parent's size, so negative values
             // inset it: at 800 wide the width is 780, centred, leaving 10 on each side.
             return UiRect{10, 20, w - 20, h - 40};
         }},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {50, 30},
         [](float w, float h) {
             // The pivot is the element's own top-right corner, 5 in from the screen's, so the
             // left edge is at w - 5 - 50.
             return UiRect{w - 55, h - 35, 50, 30};
         }},
        {"bottom bar",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {-100, 40},
         [](float w, float) {
             // The axes are independent: x stretches and loses 100, 50 per side, while y is a
             // fixed 40 high starting at 10.
             return UiRect{50, 10, w - 100, 40};
         }},
        {"pivot top-left at a quarter",
         {0.25f, 0.75f},
         {0.25f, 0.75f},
         {0, 1},
         {0, 0},
         {40, 40},
         [](float w, float h) {
             // Pivot y of 1 hangs the element below its anchor: at 600 high the anchor is at 450
             // and the bottom edge at 410.
             return UiRect{w / 4, h * 0.75f - 40, 40, 40};
         }},
        {"right half, pivot off centre",
         {0.5f, 0},
         {1, 1},
         {0.25f, 0.5f},
         {8, 0},
         {0, 0},
         [](float w, float h) {
             // The pivot's fraction applies to the span and to the size alike, so it cancels out
             // when sizeDelta is zero. At 800 wide the pivot is at 400 + 100 + 8 = 508, and 508 -
             // 100 gives 408.
             return UiRect{w / 2 + 8, 0, w / 2, h};
         }},
    };
    Canvas& canvas = MakeCanvas();
    for (Vector2 screen : {Vector2{800, 600}, Vector2{1600, 900}}) {
        Ui().SetScreenSize(screen.x, screen.y);
        for (const AnchorCase& c : cases) {
            RectTransform& rt =
                Create(c.name, &canvas.GetTransform()).AddComponent<RectTransform>();
            rt.anchorMin = c.anchorMin;
            rt.anchorMax = c.anchorMax;
            rt.pivot = c.pivot;
            rt.anchoredPosition = c.anchoredPosition;
            rt.sizeDelta = c.sizeDelta;
            const UiRect expected = c.expected(screen.x, screen.y);
            const std::string where = std::string(c.name) + " at " + std::to_string(screen.x);
            ExpectRect(rt.CanvasRect(), expected, where);
            // Without a scaler, canvas units are pixels.
            ExpectRect(*rt.ScreenRect(), expected, where);
            // Rect() is the same rectangle relative to the pivot.
            ExpectRect(rt.Rect(),
                       {-c.pivot.x * expected.width, -c.pivot.y * expected.height, expected.width,
                        expected.height},
                       where);
            // Clears the element away before the next case, since the second screen size creates
            // the same names again. The reference rt must not be used after this.
            GetWorld().DestroyImmediate(rt.Owner());
        }
    }
}

TEST_F(RectTransformTest, NestedElementsResolveAgainstTheirParentsRectangle) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas, {100, 100, 400, 200});
    RectTransform& half = Create("Half", &panel.GetTransform()).AddComponent<RectTransform>();
    half.anchorMin = {0.5f, 0};
    half.anchorMax = {1, 1};
    half.sizeDelta = {-20, -20};
    // The span is x 300..500 and y 100..300. Taking 20 off each size leaves 180 x 180 about the
    // centre (400, 200), hence the corner (310, 110).
    ExpectRect(half.CanvasRect(), {310, 110, 180, 180}, "right half inset by 10");

    // The parent's Transform scale scales the child about the parent's pivot (its
    // bottom-left corner here); the child's own rectangle in canvas units is unchanged.
    panel.Owner().GetTransform().SetLocalScale({2, 2, 1});
    // Before scaling, the child's corner lay (210, 10) from the parent's pivot at (100, 100); that
    // offset doubles together with the size.
    ExpectRect(half.CanvasRect(), {100 + 2 * 210, 100 + 2 * 10, 360, 360}, "scaled parent");
    ExpectRect(half.Rect(), {-90, -90, 180, 180}, "own rect keeps its size");
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas, {0, 0, 400, 200});
    RectTransform& rt = Create("Child", &panel.GetTransform()).AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0.5f, 1};
    rt.SetSizeWithCurrentAnchors(UiAxis::Horizontal, 300);
    rt.SetSizeWithCurrentAnchors(UiAxis::Vertical, 50);
    // The method solves for sizeDelta: the anchors span half of 400, so 300 needs 100 more, and
    // all of 200, so 50 needs 150 less.
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, 100);
    EXPECT_FLOAT_EQ(rt.sizeDelta.y, -150);
    EXPECT_FLOAT_EQ(rt.Rect().width, 300);
    EXPECT_FLOAT_EQ(rt.Rect().height, 50);
    EXPECT_EQ(rt.anchorMax, (Vector2{0.5f, 1}));
}

TEST_F(RectTransformTest, ScreenQueriesFollowTheCanvasScaleAndTurnedElements) {
    Canvas& canvas = MakeCanvas();
    CanvasScaler& scaler = canvas.Owner().AddComponent<CanvasScaler>();
    scaler.scaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    // A bar 100 x 10 units centred at (100, 100) units, turned a quarter about its centre.
    RectTransform& bar = MakeRect("Bar", canvas, {100, 100, 100, 10});
    // Moving the pivot from the corner to the middle, with anchoredPosition unchanged, shifts the
    // bar so that its centre is at (100, 100).
    bar.pivot = {0.5f, 0.5f};
    ExpectRect(*bar.ScreenRect(), {50 * 2, 95 * 2, 200, 20}, "scaled to pixels");
    bar.Owner().GetTransform().SetLocalEulerAngles({0, 0, 90});
    ExpectRect(*bar.ScreenRect(), {190, 100, 20, 200}, "turned upright");
    // The turned bar covers x 190..210 and y 100..300. The second point lay inside before the
    // turn, so a test against the unrotated rectangle would get both answers wrong.
    EXPECT_TRUE(bar.ContainsScreenPoint({200, 290}));
    EXPECT_FALSE(bar.ContainsScreenPoint({290, 200}));
    const auto corners = bar.WorldCorners();
    // Corners keep their identity through rotation: the offset (-50, -5) turns into (5, -50),
    // which gives (105, 50) units or (210, 100) pixels.
    EXPECT_NEAR(corners[0].x, 210, 1e-3f);  // bottom-left corner of the bar, now at the lower right
    EXPECT_NEAR(corners[0].y, 100, 1e-3f);

    // Scaled to nothing: no point maps back, and nothing is inside.
    bar.Owner().GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(bar.ScreenPointToLocal({200, 200}).has_value());
    EXPECT_FALSE(bar.ContainsScreenPoint({200, 200}));
}

TEST_F(RectTransformTest, WorldCanvasesPlaceElementsThroughTheirTransform) {
    Canvas& canvas = MakeCanvas("HealthBar");
    canvas.renderMode = CanvasRenderMode::WorldSpace;
    RectTransform& root = *canvas.Root();
    root.sizeDelta = {200, 20};
    canvas.GetTransform().SetPosition({0, 2, 0});
    canvas.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    const auto corners = root.WorldCorners();
    // At 0.01 scale the 200 x 20 root measures 2 x 0.2 world units centred on (0, 2). Index 0 is
    // the lower-left corner and index 2 the upper-right.
    EXPECT_NEAR(corners[0].x, -1, 1e-5f);
    EXPECT_NEAR(corners[0].y, 1.9f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 1, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2.1f, 1e-5f);
    // A world-space canvas gives no screen rectangle, so callers have to check the optional before
    // reading it.
    EXPECT_FALSE(root.ScreenRect().has_value());
}

}  // namespace
}  // namespace engine::testing
