/*
 * Runs the coroutine helpers on a host component and checks on which frame, how often and with
 * what values they call back. StartRoutine runs a routine at once up to its first wait, so some
 * results are there before any frame is stepped. After that, StepFrames advances the world by 1/60
 * s a frame, and the tests compare recorded values or frame numbers with exact sequences.
 */
#include "support/WorldFixture.hpp"
#include "template/utils/CommonCoroutine.hpp"

#include <gmock/gmock.h>

namespace Mirefold {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

// Has no behaviour of its own; it gives the routines a component to be started on.
class Host : public engine::Component {
    WHIRL_TYPE(Host, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Host>&) {}
};

class CommonCoroutineTest : public engine::testing::WorldFixture {
protected:
    // Initialised once the base fixture is constructed, so each test begins with its own host in
    // the world.
    Host& host = Create("host").AddComponent<Host>();
    uint64_t Frame() { return GetWorld().GetTime().frameCount; }
};

TEST_F(CommonCoroutineTest, LerpFactorCallsAtStartEveryFrameAndTwiceOnTheLast) {
    std::vector<float> factors;
    // 0.05 s at 1/60 s a frame: three frames.
    host.StartRoutine(CommonCoroutine::LerpFactor(0.05f, [&](float f) { factors.push_back(f); }));
    EXPECT_THAT(factors, ElementsAre(0.0f));
    // Two frames more than the ease needs, to show that the callback is not called again after the
    // end.
    StepFrames(5);
    ASSERT_EQ(factors.size(), 5u);
    EXPECT_NEAR(factors[1], 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(factors[2], 2.0f / 3.0f, 1e-4f);
    // The factor here comes from summed frame times and may be off by rounding. The extra call
    // that follows passes exactly 1, so callers can rely on a precise end value.
    EXPECT_NEAR(factors[3], 1.0f, 1e-4f);
    EXPECT_EQ(factors[4], 1.0f);
}

TEST_F(CommonCoroutineTest, LerpFactorWithoutADurationGivesZeroThenOneAndNoNaN) {
    for (float duration : {0.0f, -1.0f}) {
        std::vector<float> factors;
        host.StartRoutine(CommonCoroutine::LerpFactor(duration, [&](float f) { factors.push_back(f); }));
        // No frame is stepped: both calls happen inside StartRoutine, and the duration is never
        // divided by.
        EXPECT_THAT(factors, ElementsAre(0.0f, 1.0f)) << duration;
    }
}

TEST_F(CommonCoroutineTest, LerpFactorShorterThanAFrameOvershootsThenGivesOne) {
    std::vector<float> factors;
    host.StartRoutine(CommonCoroutine::LerpFactor(0.01f, [&](float f) { factors.push_back(f); }));
    StepFrames(2);
    ASSERT_EQ(factors.size(), 3u);
    EXPECT_EQ(factors[0], 0.0f);
    // One frame of 1/60 s over 0.01 s gives about 1.67. The factor is not clamped, so a callback
    // must cope with values above 1 before the final 1.
    EXPECT_GT(factors[1], 1.0f);
    EXPECT_EQ(factors[2], 1.0f);
}

TEST_F(CommonCoroutineTest, LerpAnimationShapesTheFactorWithTheCurve) {
    std::vector<float> values;
    // The curve maps factor 0 to 10 and factor 1 to 20, so the callback gets curve values and not
    // the factor itself.
    host.StartRoutine(CommonCoroutine::LerpAnimation(0.05f, engine::AnimationCurve::Linear(0, 10, 1, 20),
                                                     [&](float v) { values.push_back(v); }));
    StepFrames(4);
    EXPECT_EQ(values.front(), 10.0f);
    EXPECT_EQ(values.back(), 20.0f);
}

TEST_F(CommonCoroutineTest, DelayOfZeroCallsBackOnALaterFrame) {
    std::vector<uint64_t> frames;
    host.StartRoutine(CommonCoroutine::Delay(0, false, [&] { frames.push_back(Frame()); }));
    // Even a zero delay waits once, so the callback never runs inside StartRoutine.
    EXPECT_TRUE(frames.empty());
    StepFrames(1);
    EXPECT_THAT(frames, ElementsAre(1u));
}

TEST_F(CommonCoroutineTest, GameTimeDelayHoldsAtTimeScaleZeroRealTimeDoesNot) {
    bool game = false, real = false;
    host.StartRoutine(CommonCoroutine::Delay(0.1f, false, [&] { game = true; }));
    host.StartRoutine(CommonCoroutine::Delay(0.1f, true, [&] { real = true; }));
    GetWorld().SetTimeScale(0);
    // Thirty frames are about 0.5 s of real time, well past the 0.1 s delay, while game time
    // stands still.
    StepFrames(30);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
}

TEST_F(CommonCoroutineTest, IntervalTicksAtTheEndOfEachIntervalAndTestsTheStopBeforeWaiting) {
    std::vector<std::pair<int, uint64_t>> ticks;
    bool stop = false;
    host.StartRoutine(CommonCoroutine::Interval(0.05f, false, [&] { return stop; },
                                                [&](int n) { ticks.emplace_back(n, Frame()); }));
    StepFrames(6);
    stop = true;  // during the third wait: one more tick follows
    // The condition was tested at frame 6, before the third wait began, so the change is noticed
    // only after the tick at frame 9. Stepping on to frame 12 shows that no fifth tick comes.
    StepFrames(6);
    EXPECT_THAT(ticks, ElementsAre(std::pair{0, 0u}, std::pair{1, 3u}, std::pair{2, 6u}, std::pair{3, 9u}));
}

TEST_F(CommonCoroutineTest, IntervalWithATrueStopConditionTicksOnce) {
    int calls = 0;
    engine::RoutineHandle h =
        host.StartRoutine(CommonCoroutine::Interval(0.1f, false, [] { return true; }, [&](int) { ++calls; }));
    // The tick numbered 0 comes before the first test of the condition, so it happens even when
    // the routine should stop at once.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(CommonCoroutineTest, WaitCallsBackAfterTheNestedRoutine) {
    std::vector<std::string> trace;
    host.StartRoutine(CommonCoroutine::Wait(CommonCoroutine::Delay(0.05f, false, [&] { trace.push_back("delay"); }),
                                            [&] { trace.push_back("after@" + std::to_string(Frame())); }));
    StepFrames(4);
    // The delay of 0.05 s ends on frame 3, and the outer routine resumes in that same frame
    // without losing one.
    EXPECT_THAT(trace, ElementsAre("delay", "after@3"));
}

TEST_F(CommonCoroutineTest, WaitUntilWithAndWithoutCallback) {
    bool open = false, called = false;
    engine::RoutineHandle silent = host.StartRoutine(CommonCoroutine::WaitUntil([&] { return open; }));
    host.StartRoutine(CommonCoroutine::WaitUntil([&] { return open; }, [&] { called = true; }));
    StepFrames(3);
    // Three frames pass with the condition false, which shows that the form without a callback
    // really waits.
    EXPECT_TRUE(silent.IsRunning());
    open = true;
    StepFrames(1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(silent.IsRunning());
}

}  // namespace
}  // namespace Mirefold
