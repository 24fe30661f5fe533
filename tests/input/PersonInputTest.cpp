// The person-like input rig: what it makes lands in Input in a person's order and timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <optional>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/input/InputRecording.hpp"
#include "engine/input/PersonInput.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // the fixture's frame

// One event as Input applied it, with the rig's clock at that frame.
struct Landed {
    double time;
    InputEvent event;
};

bool IsPrimaryEdge(const Landed& l, InputEventType type) { return l.event.type == type && l.event.pointer == 0; }

class PersonInputTest : public testing::WorldFixture {
protected:
    Input& input = Input::For(GetWorld());

    PersonInput& Rig(PersonStyle style, uint64_t seed = 7) {
        return GetWorld().AddModule<PersonInput>(GetWorld(), style, seed);
    }
    // Steps until the rig is done (and one frame more, for what it pushed last), keeping
    // what Input applied frame by frame.
    std::vector<Landed> Play(PersonInput& rig, float atMostSeconds = 10) {
        std::vector<Landed> landed;
        const double until = GetWorld().GetTime().realTime + atMostSeconds;
        bool finishing = true;
        while (GetWorld().GetTime().realTime < until && (rig.Busy() || finishing)) {
            finishing = rig.Busy();
            StepFrames(1);
            for (const InputEvent& e : input.FrameEvents()) landed.push_back({GetWorld().GetTime().realTime, e});
        }
        return landed;
    }
    static const Landed* First(const std::vector<Landed>& events, InputEventType type, size_t from = 0) {
        for (size_t i = from; i < events.size(); ++i)
            if (IsPrimaryEdge(events[i], type)) return &events[i];
        return nullptr;
    }
    static PersonStyle Fixed(PointerDevice device) {
        // Every range a single value, so the timing can be checked exactly.
        PersonStyle s = device == PointerDevice::Mouse ? PersonStyle::Mouse() : PersonStyle{};
        s.reactionMin = s.reactionMax = 0.2f;
        s.hesitationMin = s.hesitationMax = 0.15f;
        s.holdMin = s.holdMax = 0.5f;
        return s;
    }
};

// A drag from the card to the ring, for both devices and several hands: the press lands
// where the drag starts after the reaction, nothing moves during the hesitation, the first
// move covers the flick's share, and the release comes on the target after the hold.
TEST_F(PersonInputTest, ADragPressesHesitatesFlicksRestsAndReleasesOnItsTarget) {
    struct Case {
        const char* name;
        PersonStyle style;
        uint64_t seed;
    };
    const Case cases[] = {
        {"touch", Fixed(PointerDevice::Touch), 1},
        {"mouse", Fixed(PointerDevice::Mouse), 2},
        {"touch, another hand", Fixed(PointerDevice::Touch), 99},
    };
    const Vector2 from{100, 100}, to{400, 700};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        Input& in = Input::For(GetWorld());
        PersonInput& rig = GetWorld().AddModule<PersonInput>(GetWorld(), c.style, c.seed);
        StepFrames(3);
        const double asked = GetWorld().GetTime().realTime;
        rig.Drag(from, to, 0.4f);
        std::vector<Landed> events;
        bool held = false, heldOnTarget = false;
        for (int frame = 0; frame < 180; ++frame) {
            StepFrames(1);
            for (const InputEvent& e : in.FrameEvents()) events.push_back({GetWorld().GetTime().realTime, e});
            // While the finger is down Input reports it; the release frame still finds it on the ring.
            if (in.GetPointerUp()) heldOnTarget = (in.PointerPosition() - to).Length() <= c.style.jitterPixels + 1e-3f;
            held = held || in.GetPointer();
        }
        EXPECT_TRUE(held);
        EXPECT_TRUE(heldOnTarget) << "the release was not on the target";
        for (const Landed& l : events) EXPECT_EQ(l.event.device, c.style.device);

        const Landed* press = First(events, InputEventType::PointerDown);
        ASSERT_NE(press, nullptr);
        const size_t pressAt = static_cast<size_t>(press - events.data());
        // Due after the reaction, applied a frame later (one more when a move shared its frame).
        EXPECT_GE(press->time - asked, c.style.reactionMin);
        EXPECT_LE(press->time - asked, c.style.reactionMax + 3 * kFrame);
        EXPECT_LE((press->event.position - from).Length(), c.style.jitterPixels + 1e-3f);

        const Landed* firstMove = First(events, InputEventType::PointerMove, pressAt + 1);
        ASSERT_NE(firstMove, nullptr);
        EXPECT_GE(firstMove->time - press->time, c.style.hesitationMin) << "moved during the hesitation";
        const float covered = (firstMove->event.position - from).Length() / (to - from).Length();
        const float slack = 2 * c.style.jitterPixels / (to - from).Length();
        EXPECT_NEAR(covered, c.style.flickShare, slack) << "the first frame did not flick";

        const Landed* release = First(events, InputEventType::PointerUp);
        ASSERT_NE(release, nullptr);
        EXPECT_LE((release->event.position - to).Length(), c.style.jitterPixels + 1e-3f);
        // The hand reached the target at the end of the 0.4 s move, and rested there.
        const double arrived = firstMove->time - kFrame + 0.4;
        EXPECT_GE(release->time - arrived, c.style.holdMin - 1e-6);
        for (const Landed& l : events) {
            if (l.time > arrived + 1e-6 && l.time <= release->time && l.event.pointer == 0) {
                EXPECT_LE((l.event.position - to).Length(), c.style.jitterPixels + 1e-3f) << "left the target while resting";
            }
        }
    }
}

// Taps with the default hand over many draws: each stays down 0.05-0.15 s and lifts where
// it went down, within the jitter of its aim; the ranges are drawn from, not fixed.
TEST_F(PersonInputTest, TapsStayDownBrieflyAndLiftWhereTheyLanded) {
    PersonInput& rig = Rig({}, 3);
    const Vector2 aim{270, 480};
    for (int i = 0; i < 12; ++i) rig.Tap(aim);
    const std::vector<Landed> events = Play(rig);
    std::vector<double> downs;
    const Landed* press = nullptr;
    for (const Landed& l : events) {
        if (IsPrimaryEdge(l, InputEventType::PointerDown)) press = &l;
        if (!IsPrimaryEdge(l, InputEventType::PointerUp)) continue;
        ASSERT_NE(press, nullptr);
        downs.push_back(l.time - press->time);
        EXPECT_TRUE(Vector2::ExactlyEqual(l.event.position, press->event.position));
        EXPECT_LE((l.event.position - aim).Length(), rig.Style().jitterPixels + 1e-3f);
        press = nullptr;
    }
    ASSERT_EQ(downs.size(), 12u);
    for (const double d : downs) {
        // Down in one frame, up in the one the release came due in (at least the next).
        EXPECT_GE(d, 0.05 - kFrame);
        EXPECT_LE(d, 0.15 + 2 * kFrame);
    }
    EXPECT_GT(*std::max_element(downs.begin(), downs.end()) - *std::min_element(downs.begin(), downs.end()), kFrame);
}

// The rig's randomness is its own: the same seed repeats every event, another seed moves
// them, and the world's generator is left as it was.
TEST_F(PersonInputTest, TheSameSeedMakesTheSameEventsAndAnotherSeedOthers) {
    const auto run = [this](uint64_t seed, uint64_t* worldDraw) {
        ResetWorld();
        Input& in = Input::For(GetWorld());
        PersonInput& rig = GetWorld().AddModule<PersonInput>(GetWorld(), PersonStyle{}, seed);
        rig.Tap({100, 200});
        rig.Drag({100, 100}, {300, 600});
        rig.Press({200, 200});
        for (int i = 0; i < 20; ++i) rig.MoveTo({200.0f + 5 * i, 200});
        rig.Release();
        std::vector<std::pair<double, InputEvent>> out;
        for (int frame = 0; frame < 400; ++frame) {
            StepFrames(1);
            for (const InputEvent& e : in.FrameEvents()) out.emplace_back(GetWorld().GetTime().realTime, e);
        }
        *worldDraw = GetWorld().GetRandom().NextUInt();
        return out;
    };
    uint64_t worldA = 0, worldB = 0, worldC = 0;
    const auto a = run(11, &worldA), b = run(11, &worldB), c = run(12, &worldC);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(worldA, worldC) << "the rig drew from the world's generator";
}

// A second finger taps while the first rests: Input keeps the first as the pointer, held
// throughout, and never moves it to where the second went down. (Input shows only the
// pointer's events, so the raw stream is recorded to see the second finger's.)
TEST_F(PersonInputTest, ASecondFingerNeverBecomesThePointerWhileTheFirstIsDown) {
    const std::string recording =
        (std::filesystem::temp_directory_path() / ("whirlrun-person-" + std::to_string(::getpid()) + ".input")).string();
    ASSERT_TRUE(input.StartRecording(recording, 1));
    PersonInput& rig = Rig({}, 5);
    const Vector2 first{100, 100}, second{450, 800};
    rig.Press(first);
    rig.SecondFingerTap(second);
    rig.SecondFingerTap(second);
    rig.Wait(0.2f);
    rig.Release();
    bool wasDown = false;
    int presses = 0;
    const double until = GetWorld().GetTime().realTime + 5;
    while (GetWorld().GetTime().realTime < until && (rig.Busy() || input.GetPointer())) {
        StepFrames(1);
        presses += input.GetPointerDown();
        if (wasDown && !input.GetPointerUp()) {
            EXPECT_TRUE(input.GetPointer()) << "the first finger was let go";
        }
        if (input.GetPointer() || input.GetPointerUp()) {
            EXPECT_LE((input.PointerPosition() - first).Length(), rig.Style().jitterPixels + 1e-3f);
        }
        wasDown = wasDown || input.GetPointer();
    }
    EXPECT_EQ(presses, 1);
    input.StopRecording();
    const std::optional<InputRecording> raw = InputRecording::Load(recording);
    std::filesystem::remove(recording);
    ASSERT_TRUE(raw.has_value());
    // Both taps of the second finger went down while the first was down.
    int secondDowns = 0, firstDown = 0;
    for (const InputRecording::Event& e : raw->events) {
        if (e.event.type != InputEventType::PointerDown && e.event.type != InputEventType::PointerUp) continue;
        if (e.event.pointer == 0) firstDown += e.event.type == InputEventType::PointerDown ? 1 : -1;
        if (e.event.pointer == 1 && e.event.type == InputEventType::PointerDown) {
            EXPECT_EQ(firstDown, 1);
            ++secondDowns;
        }
    }
    EXPECT_EQ(secondDowns, 2);
}

// The mouse hovers on its way to a press, button up; a finger has no position until it
// lands. A mouse never makes a second finger.
TEST_F(PersonInputTest, TheMouseHoversToItsPressAndAFingerDoesNot) {
    struct Case {
        PointerDevice device;
        bool hovers;
    };
    for (const Case c : {Case{PointerDevice::Mouse, true}, Case{PointerDevice::Touch, false}}) {
        SCOPED_TRACE(c.hovers ? "mouse" : "touch");
        ResetWorld();
        Input& in = Input::For(GetWorld());
        PersonStyle style = c.device == PointerDevice::Mouse ? PersonStyle::Mouse() : PersonStyle{};
        style.reactionMin = style.reactionMax = 0.3f;
        PersonInput& rig = GetWorld().AddModule<PersonInput>(GetWorld(), style, 8);
        rig.Tap({50, 50});
        rig.SecondFingerTap({300, 300});
        rig.Tap({500, 900});
        int hoverMoves = 0, secondFinger = 0;
        bool pressed = false;
        std::optional<Vector2> hoverPosition;
        while (rig.Busy() || !pressed) {
            StepFrames(1);
            for (const InputEvent& e : in.FrameEvents()) {
                if (e.pointer == 1) ++secondFinger;
                if (e.type == InputEventType::PointerDown) pressed = true;
            }
            if (in.GetPointerUp()) pressed = true;
            if (!in.GetPointer() && !in.GetPointerUp() && in.HasPointerPosition()) {
                if (!hoverPosition || !Vector2::ExactlyEqual(*hoverPosition, in.PointerPosition())) ++hoverMoves;
                hoverPosition = in.PointerPosition();
            }
        }
        EXPECT_EQ(hoverMoves > 2, c.hovers) << hoverMoves << " hover positions";
        EXPECT_EQ(secondFinger > 0, !c.hovers);
    }
}

// A bot that steers with Press/MoveTo lags by one reaction all along: what it asks in a
// frame arrives a steady delay later, after the hesitation that follows the press.
TEST_F(PersonInputTest, SteeringStepsArriveOneReactionLate) {
    PersonStyle style = Fixed(PointerDevice::Touch);
    style.jitterPixels = 0;
    PersonInput& rig = Rig(style);
    StepFrames(1);
    const double pressedAt = GetWorld().GetTime().realTime;
    rig.Press({200, 200});
    std::vector<double> asked;
    std::vector<Landed> events;
    for (int frame = 0; frame < 90; ++frame) {
        if (frame < 40) {
            asked.push_back(GetWorld().GetTime().realTime);
            rig.MoveTo({201.0f + frame, 200});
        }
        StepFrames(1);
        for (const InputEvent& e : input.FrameEvents()) events.push_back({GetWorld().GetTime().realTime, e});
    }
    const Landed* press = First(events, InputEventType::PointerDown);
    ASSERT_NE(press, nullptr);
    EXPECT_NEAR(press->time - pressedAt, 0.2 + kFrame, kFrame + 1e-6);
    // The moves asked during the hesitation come at its end; the later ones keep the lag.
    for (const Landed& l : events) {
        if (l.event.type != InputEventType::PointerMove) continue;
        const int index = static_cast<int>(l.event.position.x) - 201;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 40);
        EXPECT_GE(l.time - press->time, 0.15 - 1e-6);
        EXPECT_GE(l.time - asked[static_cast<size_t>(index)], 0.2 + kFrame - 1e-6) << "move " << index;
        if (asked[static_cast<size_t>(index)] > pressedAt + 0.2 + 0.15) {
            EXPECT_NEAR(l.time - asked[static_cast<size_t>(index)], 0.2 + kFrame, kFrame + 1e-6) << "move " << index;
        }
    }
}

}  // namespace
}  // namespace engine
