/*
 * Drives a vertical scroll view with simulated pointer input and checks where its content comes to
 * rest. The fixture hangs content 600 high from the top of a viewport 200 high, so
 * anchoredPosition.y runs from 0 at the top to 400 at the bottom end. Dragging upwards raises it,
 * while the normalized position runs the other way, from 1 down to 0.
 */
#include "UiFixture.hpp"

namespace engine::testing {
namespace {

class ScrollRectTest : public UiFixture {
protected:
    ScrollRectTest() {
        canvas = &MakeCanvas();
        Image& view = MakeImage("Scroll", *canvas, {100, 100, 200, 200});
        view.Owner().AddComponent<RectMask>();
        scroll = &view.Owner().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &Create("Content", &view.GetTransform()).AddComponent<RectTransform>();
        // Anchor and pivot share the top-left corner, so anchoredPosition is zero when the
        // content's top meets the viewport's top.
        content->anchorMin = content->anchorMax = content->pivot = {0, 1};
        content->sizeDelta = {200, 600};
        scroll->content = Ref<RectTransform>(content);
    }

    // Spreads the move evenly over the frames and reaches the end point in the last Hold, before
    // the release. Needs at least one frame, or the pointer is never held at the target.
    void Drag(Vector2 from, Vector2 to, int frames) {
        Press(from);
        for (int i = 1; i <= frames; ++i)
            Hold(Vector2::Lerp(from, to, static_cast<float>(i) / frames));
        Release(to);
    }

    Canvas* canvas;
    ScrollRect* scroll;
    RectTransform* content;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentWithinTheViewport) {
    Press({200, 200});
    Hold({200, 230});
    Hold({205, 300});  // sideways movement is ignored: only vertical scrolling
    // The offset counts from the press point, 300 - 200, so no part of the movement is lost at the
    // start of the drag.
    EXPECT_EQ(content->anchoredPosition, (Vector2{0, 100}));
    EXPECT_TRUE(scroll->IsDragging());
    Release({205, 300});
    scroll->StopMovement();

    // Three drags of 180 ask for more than the 400 available, so the end limit has to take effect;
    // the frames afterwards let the content settle.
    Drag({200, 110}, {200, 290}, 2);
    Drag({200, 110}, {200, 290}, 2);
    Drag({200, 110}, {200, 290}, 2);
    StepFrames(30);
    EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3f)
        << "the bottom end stops at the viewport's bottom";
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-5f);

    Drag({200, 290}, {200, 110}, 1);
    Drag({200, 290}, {200, 110}, 1);
    Drag({200, 290}, {200, 110}, 1);
    StepFrames(30);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-5f);

    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 200);
}

TEST_F(ScrollRectTest, ReleasedContentGlidesOnAndSlowsDown) {
    Drag({200, 150}, {200, 190}, 2);
    const float atRelease = content->anchoredPosition.y;
    EXPECT_GT(atRelease, 40) << "dragged 40, and already gliding in the frame it was let go";
    ASSERT_GT(scroll->Velocity().y, 0);
    StepFrames(1);
    const float first = content->anchoredPosition.y - atRelease;
    StepFrames(1);
    const float second = content->anchoredPosition.y - atRelease - first;
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_LT(second, first);
    StepFrames(600);
    // An exact zero shows that the glide really ends instead of shrinking for ever.
    EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
    const float rest = content->anchoredPosition.y;
    StepFrames(10);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, rest);

    // Without inertia the content must stay exactly where the pointer left it.
    scroll->inertia = false;
    scroll->SetNormalizedPosition({0, 1});
    Drag({200, 150}, {200, 190}, 2);
    StepFrames(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 40);
}

TEST_F(ScrollRectTest, PixelDragsBecomeCanvasUnitsUnderAScaler) {
    CanvasScaler& scaler = canvas->Owner().AddComponent<CanvasScaler>();
    scaler.scaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    scroll->inertia = false;
    Drag({400, 300}, {400, 400}, 2);  // the viewport is at 200..600 px now
    // 100 pixels at a scale of 2 are 50 canvas units.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 50);
}

}  // namespace
}  // namespace engine::testing
