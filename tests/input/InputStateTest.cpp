#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

// One letter per frame for down (D), held (H) and up (U), '-' for none.
std::string PointerFlags(const Input& in) {
    std::string s;
    s += in.GetPointerDown() ? 'D' : '-';
    s += in.GetPointer() ? 'H' : '-';
    s += in.GetPointerUp() ? 'U' : '-';
    return s;
}

class InputStateTest : public testing::WorldFixture {
protected:
    Input& input = GetWorld().AddModule<Input>(GetWorld());

    std::vector<std::string> Run(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            // Step first, read after: entry 0 holds the flags of the first frame stepped.
            StepFrames(1);
            out.push_back(PointerFlags(input));
        }
        return out;
    }
};

TEST_F(InputStateTest, ScriptedPressHoldAndReleaseShowFrameByFrame) {
    ScriptedInput script;
    script.Press(2, {10, 20}).Move(3, {30, 40}).Release(5, {50, 60});
    input.SetScript(script);
    // Entry i is frame i + 1, so the press at 2 shows in the second entry and the release at 5 in
    // the fifth.
    const std::vector<std::string> expected = {"---", "DH-", "-H-", "-H-", "--U", "---"};
    EXPECT_EQ(Run(6), expected);
    // The release position stays readable after the press has ended.
    EXPECT_EQ(input.PointerPosition(), (Vector2{50, 60}));
}

TEST_F(InputStateTest, PositionsAreScreenPixelsFromTheBottomLeftAsGiven) {
    input.SetScreenSize(540, 960);
    input.PushMove({0, 0});
    StepFrames(1);
    // (0, 0) is a real position, so a separate query has to tell it from having none.
    EXPECT_TRUE(input.HasPointerPosition());
    EXPECT_EQ(input.PointerPosition(), (Vector2{0, 0}));
    input.PushMove({539, 959});
    StepFrames(1);
    EXPECT_EQ(input.PointerPosition(), (Vector2{539, 959}));
    EXPECT_EQ(input.ScreenSize(), (Vector2{540, 960}));
    input.PushEvent(InputEvent::ScreenResize(960, 540));
    StepFrames(1);
    EXPECT_EQ(input.ScreenSize(), (Vector2{960, 540}));
}

TEST_F(InputStateTest, ATapWithinOneFrameIsHeldForThatFrame) {
    input.PushPress({5, 5});
    input.PushRelease({5, 5});
    // Both events arrive for the first frame; the release shows one frame later, so the tap is
    // still seen as held once.
    const std::vector<std::string> expected = {"DH-", "--U", "---"};
    EXPECT_EQ(Run(3), expected);
}

TEST_F(InputStateTest, PushedEventsApplyAtTheNextFrameOnly) {
    input.PushPress({1, 1});
    EXPECT_FALSE(input.GetPointerDown());
    StepFrames(1);
    EXPECT_TRUE(input.GetPointerDown());
    StepFrames(1);
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_TRUE(input.GetPointer());
}

TEST_F(InputStateTest, OnlyTheFirstFingerAndThePrimaryButtonDriveThePointer) {
    input.PushEvent(InputEvent::Press({10, 10}, PointerDevice::Touch, 7));
    input.PushEvent(InputEvent::Press({90, 90}, PointerDevice::Touch, 8));
    StepFrames(1);
    EXPECT_EQ(input.PointerPosition(), (Vector2{10, 10}));
    input.PushEvent(InputEvent::Move({95, 95}, PointerDevice::Touch, 8));
    input.PushEvent(InputEvent::Release({95, 95}, PointerDevice::Touch, 8));
    StepFrames(1);
    EXPECT_TRUE(input.GetPointer());
    EXPECT_EQ(input.PointerPosition(), (Vector2{10, 10}));
    input.PushEvent(InputEvent::Release({12, 12}, PointerDevice::Touch, 7));
    StepFrames(1);
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_TRUE(input.HasPointerPosition());  // the release frame still knows where it lifted
    StepFrames(1);
    EXPECT_FALSE(input.HasPointerPosition());  // then a lifted finger points nowhere
    input.PushEvent(InputEvent::Press({1, 1}, PointerDevice::Mouse, 1));  // right button
    StepFrames(1);
    EXPECT_FALSE(input.GetPointerDown());
}

TEST_F(InputStateTest, KeysGoDownOnceAndUpAfterAtLeastOneFrame) {
    ScriptedInput script;
    script.KeyDown(1, Key::Space).KeyDown(2, Key::Space).KeyUp(3, Key::Space);
    // A goes down and up at frame 4; the up is delayed to frame 5, a[4], so the key reads as held
    // for one frame.
    script.KeyDown(4, Key::A).KeyUp(4, Key::A);
    input.SetScript(script);
    struct Frame {
        bool down, held, up;
    };
    std::vector<Frame> space, a;
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        space.push_back(
            {input.GetKeyDown(Key::Space), input.GetKey(Key::Space), input.GetKeyUp(Key::Space)});
        a.push_back({input.GetKeyDown(Key::A), input.GetKey(Key::A), input.GetKeyUp(Key::A)});
    }
    EXPECT_TRUE(space[0].down && space[0].held);
    EXPECT_TRUE(!space[1].down && space[1].held);  // a repeated press is not a new one
    EXPECT_TRUE(space[2].up && !space[2].held);
    EXPECT_TRUE(a[3].down && a[3].held && !a[3].up);
    EXPECT_TRUE(a[4].up && !a[4].held);
}

TEST_F(InputStateTest, FrameEventsListWhatWasAppliedInOrder) {
    input.PushMove({1, 1});
    input.PushPress({2, 2});
    input.PushEvent(
        InputEvent::Release({3, 3}, PointerDevice::Mouse, 2));  // not the primary: ignored
    StepFrames(1);
    // The move is at 0 and the press at 1, in the order they were pushed.
    ASSERT_EQ(input.FrameEvents().size(), 2u);
    EXPECT_EQ(input.FrameEvents()[1].type, InputEventType::PointerDown);
    StepFrames(1);
    // The list covers one frame, so a frame without events leaves it empty.
    EXPECT_TRUE(input.FrameEvents().empty());
}

}  // namespace
}  // namespace engine
