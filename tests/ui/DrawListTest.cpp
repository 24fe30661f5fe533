/*
 * Builds small UI trees and compares the draw list made from them: which quads appear, in what
 * order, in which layer and batch, and with what corners, colour, texture and clip. The fixture's
 * helpers make the objects, and since quads are checked by index, the order in which a test makes
 * siblings is part of what it checks. A test changes the tree or a component and then asks for a
 * new list to see the effect. The last test covers the other route, where stepping a frame does
 * the layout and the list is fetched afterwards.
 */
#include "UiFixture.hpp"

namespace engine::testing {
namespace {

class DrawListTest : public UiFixture {};

TEST_F(DrawListTest, QuadsFollowTheTreeAndLayersFollowTheSortOrder) {
    Canvas& top = MakeCanvas("Top", 10);
    Canvas& bottom = MakeCanvas("Bottom", -1);
    Image& parent = MakeImage("Parent", bottom, {0, 0, 100, 100}, Color::Red());
    MakeImage("Child", parent, {10, 10, 20, 20}, Color::Green());
    MakeImage("Sibling", bottom, {50, 50, 100, 100}, Color::Blue());
    MakeImage("Overlay", top, {0, 0, 800, 600}, Color{0, 0, 0, 0.5f});

    const UiDrawList& list = Ui().BuildDrawList();
    // Top was made first, yet its sort order of 10 puts its layer after Bottom's -1, so the
    // overlay is drawn last.
    ASSERT_EQ(list.layers.size(), 2u);
    EXPECT_EQ(list.layers[0].sortOrder, -1);
    EXPECT_EQ(list.layers[1].sortOrder, 10);
    // Quads follow a depth-first walk, layer by layer: Parent, Child, Sibling, then Overlay.
    ASSERT_EQ(list.quads.size(), 4u);
    EXPECT_EQ(list.quads[0].color, Color::Red());
    EXPECT_EQ(list.quads[1].color, Color::Green()) << "children draw over their parent";
    EXPECT_EQ(list.quads[2].color, Color::Blue()) << "later siblings draw over earlier ones";
    EXPECT_EQ(list.quads[3].color, (Color{0, 0, 0, 0.5f}));
    // Corner 0 is the lower-left and corner 2 the one opposite: the child starts at 10 and is 20
    // wide and high, so it ends at 30.
    EXPECT_EQ(list.quads[1].positions[0], (Vector2{10, 10}));
    EXPECT_EQ(list.quads[1].positions[2], (Vector2{30, 30}));
    // Untextured quads in a layer merge into one batch.
    EXPECT_EQ(list.layers[0].batchCount, 1u);
    // firstBatch is an index into the batches of the whole list, not of the layer. Red, green and
    // blue share one batch, so a change of colour does not split it.
    EXPECT_EQ(list.batches[list.layers[0].firstBatch].quadCount, 3u);
    EXPECT_EQ(list.screenSizePixels, (Vector2{800, 600}));

    // Parent takes Child with it, which leaves Sibling and Overlay: 4 - 2 = 2.
    parent.Owner().SetActive(false);
    EXPECT_EQ(Ui().BuildDrawList().quads.size(), 2u) << "an inactive object hides its subtree";
}

TEST_F(DrawListTest, ANestedCanvasSwitchedOffHidesItsPartOfTheTree) {
    Canvas& root = MakeCanvas();
    MakeImage("Backdrop", root, {0, 0, 800, 600}, Color::Blue());
    // The popup spans 100 to 300 on both axes, so the point (150, 150) used below lies over both
    // Ok and Backdrop.
    RectTransform& popup = MakeRect("Popup", root, {100, 100, 200, 200});
    // Adding the canvas to an object already under the root is what makes it nested.
    Canvas& nested = popup.Owner().AddComponent<Canvas>();
    MakeImage("Ok", popup, {0, 0, 200, 200}, Color::Green());
    EXPECT_EQ(Ui().BuildDrawList().quads.size(), 2u);
    EXPECT_EQ(TopName({150, 150}), "Ok");

    // This disables the canvas component while the popup object stays active, so the drawing and
    // the hit test must both look at the canvas state, not just at active objects.
    nested.SetEnabled(false);
    const UiDrawList& list = Ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].color, Color::Blue());
    EXPECT_EQ(TopName({150, 150}), "Backdrop") << "the hidden popup does not take the pointer";
    EXPECT_EQ(Ui().RootCanvases().size(), 1u) << "a nested canvas is never a layer of its own";
}

TEST_F(DrawListTest, WorldCanvasesCarryTheirWorldMatrix) {
    Canvas& bar = MakeCanvas("HealthBar");
    bar.renderMode = CanvasRenderMode::WorldSpace;
    // A world canvas takes its size from here instead of from the screen. The expected corners
    // show the rectangle centred on its origin: x from -100 to 100, y from -10 to 10.
    bar.Root()->sizeDelta = {200, 20};
    bar.GetTransform().SetPosition({3, 2, 1});
    bar.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    Image& fill = MakeImage("Fill", bar, {0, 0, 200, 20}, Color::Green());
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.5f;
    const UiDrawList& list = Ui().BuildDrawList();
    ASSERT_EQ(list.layers.size(), 1u);
    const UiDrawLayer& layer = list.layers[0];
    EXPECT_EQ(layer.space, UiLayerSpace::World);
    ASSERT_EQ(layer.quadCount, 1u);
    // Canvas units in the layer; the matrix takes them into the world.
    const UiQuad& q = list.quads[layer.firstQuad];
    EXPECT_EQ(q.positions[0], (Vector2{-100, -10}));
    // Half of the 200 units is 100, so the filled part ends at -100 + 100 = 0, while the height
    // stays whole.
    EXPECT_EQ(q.positions[2], (Vector2{0, 10}));
    const Vector3 world =
        layer.localToWorld.MultiplyPoint3x4({q.positions[2].x, q.positions[2].y, 0});
    // The corner (0, 10) scaled by 0.01 is (0, 0.1), and the canvas position (3, 2) moves it to
    // (3, 2.1).
    EXPECT_NEAR(world.x, 3, 1e-5f);
    EXPECT_NEAR(world.y, 2.1f, 1e-5f);
    EXPECT_TRUE(Ui().RaycastAll({400, 300}).empty()) << "world canvases do not take the pointer";
}

TEST_F(DrawListTest, AnOutlineDrawsOffsetCopiesBehindItsGraphic) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage("Badge", canvas, {100, 100, 50, 50}, Color{1, 1, 1, 0.5f});
    Outline& outline = image.Owner().AddComponent<Outline>();
    outline.effectColor = Color{0, 0, 0, 1};
    outline.effectDistance = {2, -3};
    const UiDrawList& list = Ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 5u);
    // Each combination of signs of the distance (2, -3), in the order the copies are emitted. They
    // take indices 0 to 3 and the graphic index 4, which puts the graphic on top.
    const Vector2 offsets[] = {{2, -3}, {2, 3}, {-2, -3}, {-2, 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.quads[i].positions[0], (Vector2{100, 100} + offsets[i]));
        // The outline's alpha is multiplied by the graphic's: 1 * 0.5 = 0.5.
        EXPECT_EQ(list.quads[i].color, (Color{0, 0, 0, 0.5f})) << "faded with the graphic";
    }
    EXPECT_EQ(list.quads[4].color, image.color);
    outline.SetEnabled(false);
    EXPECT_EQ(Ui().BuildDrawList().quads.size(), 1u);
}

TEST_F(DrawListTest, RawImagesPassTheirTextureThrough) {
    Canvas& canvas = MakeCanvas();
    RawImage& raw = MakeRect("Minimap", canvas, {0, 0, 64, 64}).Owner().AddComponent<RawImage>();
    // Origin and size of the part shown, here the right half: corner 0 gets u = 0.5 and corner 2
    // gets u = 0.5 + 0.5 = 1.
    raw.uvRect = {0.5f, 0, 0.5f, 1};
    // With no handle set there is still a quad, just an untextured one.
    EXPECT_EQ(Ui().BuildDrawList().quads[0].texture.kind, UiTextureKind::None);
    raw.textureHandle = 42;
    // Copied by value, so the checks below do not depend on how long the list's storage lasts.
    const UiQuad q = Ui().BuildDrawList().quads[0];
    EXPECT_EQ(q.texture.kind, UiTextureKind::Handle);
    EXPECT_EQ(q.texture.handle, 42u);
    EXPECT_EQ(q.uvs[0], (Vector2{0.5f, 0}));
    EXPECT_EQ(q.uvs[2], (Vector2{1, 1}));
}

TEST_F(DrawListTest, MasksClipTheirDescendants) {
    Canvas& canvas = MakeCanvas();
    RectTransform& viewport = MakeRect("Viewport", canvas, {100, 100, 200, 200});
    viewport.Owner().AddComponent<RectMask>();
    // In canvas units the inner mask runs from 100 + 50 = 150 to 450 and the viewport from 100 to
    // 300, so the overlap left for the content is 150 to 300.
    RectTransform& inner = MakeRect("Inner", viewport, {50, 50, 300, 300});
    inner.Owner().AddComponent<RectMask>();
    MakeImage("Content", inner, {0, 0, 500, 500});
    const UiDrawList& list = Ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_TRUE(list.quads[0].clipped);
    EXPECT_EQ(list.quads[0].clip.Min(), (Vector2{150, 150}));
    EXPECT_EQ(list.quads[0].clip.Max(), (Vector2{300, 300})) << "nested masks intersect";
}

/// Shows an object from its update, as game code does when a panel opens.
class ShowOnUpdate final : public Component {
    WHIRL_TYPE(ShowOnUpdate, Component)

public:
    static void Describe(TypeBuilder<ShowOnUpdate>&) {}
    // Held without ownership; while it is null the update does nothing.
    SceneObject* target = nullptr;

protected:
    void OnUpdate() override {
        if (target) target->SetActive(true);
    }
};

// Nothing draws a headless world, so nothing should pay for its list; what the frame
// changed must still be laid out when it ends, for code that reads rectangles (a player's
// finger aimed at a button that just appeared).
TEST_F(DrawListTest, AFrameLaysOutWhatItChangedAndTheListIsBuiltWhenAskedFor) {
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect("Row", canvas, {0, 0, 400, 50});
    row.Owner().AddComponent<HorizontalLayoutGroup>();
    Image& first = MakeImage("First", row, {0, 0, 60, 50}, Color::Red());
    Image& second = MakeImage("Second", row, {0, 0, 40, 50}, Color::Blue());
    first.Owner().SetActive(false);
    StepFrames(1);
    // With First inactive the row holds Second alone, which therefore starts at the row's left
    // edge.
    EXPECT_EQ(second.GetRectTransform()->CanvasRect().Min().x, 0);

    // First is switched on during the next frame's update, after the row was last laid out. Second
    // must then move by First's width of 60 before that same frame ends.
    canvas.Owner().AddComponent<ShowOnUpdate>().target = &first.Owner();
    StepFrames(1);
    EXPECT_EQ(second.GetRectTransform()->CanvasRect().Min().x, 60) << "laid out after the update";

    const UiDrawList& list = Ui().DrawList();
    // The list is stamped with the frame it belongs to, which lets a caller tell a current list
    // from an old one.
    EXPECT_EQ(list.frame, GetWorld().GetTime().frameCount);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.quads[0].color, Color::Red());
    EXPECT_EQ(list.quads[1].positions[0], (Vector2{60, 0}));
    EXPECT_EQ(&Ui().DrawList(), &list) << "asked again in the same frame: the same list";
}

}  // namespace
}  // namespace engine::testing
