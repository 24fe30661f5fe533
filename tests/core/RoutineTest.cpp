/*
 * Exercises coroutines run by a component: when each stretch of one runs relative to the starting
 * call and to later frames, and what ends one early. Routines append to a shared trace through
 * Mark, which stamps every entry with the world's frame count, so a single comparison checks both
 * order and timing. A test starts routines, steps the fixture's world a known number of frames and
 * then compares the trace or asks the handle whether the routine still runs.
 */
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class Host : public Component {
    WHIRL_TYPE(Host, Component)

public:
    static void Describe(TypeBuilder<Host>&) {}
};

class RoutineTest : public WorldFixture {
public:
    Host& host = Create("host").AddComponent<Host>();
    std::vector<std::string> trace;

    uint64_t Frame() { return GetWorld().GetTime().frameCount; }
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Frame())); }

    // Waits once after each mark, so "end" comes count frames after the start: Steps(2) started in
    // frame 0 gives step0@0, step1@1, end@2. With a count of 0 it never suspends.
    Routine Steps(int count) {
        for (int i = 0; i < count; ++i) {
            Mark("step" + std::to_string(i));
            co_await NextFrame();
        }
        Mark("end");
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    RoutineHandle h = host.StartRoutine(Steps(2));
    EXPECT_THAT(trace, ElementsAre("step0@0"));
    EXPECT_TRUE(h.IsRunning());
    StepFrames(2);
    EXPECT_THAT(trace, ElementsAre("step0@0", "step1@1", "end@2"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ARoutineThatNeverWaitsEndsInsideTheCall) {
    RoutineHandle h = host.StartRoutine(Steps(0));
    EXPECT_THAT(trace, ElementsAre("end@0"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(GetWorld().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ZeroSecondWaitResumesNextFrameNotInsideTheCall) {
    StepFrames(1);
    // The fixture comes in as a parameter, not a capture. Parameters are copied into the
    // coroutine's own frame, while captures live in the closure, a temporary that is gone by the
    // time the routine resumes.
    host.StartRoutine([](RoutineTest* t) -> Routine {
        t->Mark("before");
        co_await WaitSeconds(0);
        t->Mark("after");
    }(this));
    EXPECT_THAT(trace, ElementsAre("before@1"));
    StepFrames(1);
    EXPECT_THAT(trace, ElementsAre("before@1", "after@2"));
}

TEST_F(RoutineTest, GameSecondsCountScaledTime) {
    host.StartRoutine([](RoutineTest* t) -> Routine {
        co_await WaitSeconds(0.5f);
        t->Mark("done");
    }(this));
    // The wait falls due on frame 30, so a default frame is about 1/60 s: 29 frames make roughly
    // 0.483 s, one more reaches 0.5 s.
    StepFrames(29);
    EXPECT_TRUE(trace.empty());
    StepFrames(1);
    EXPECT_THAT(trace, ElementsAre("done@30"));
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    host.StartRoutine([](RoutineTest* t) -> Routine {
        co_await WaitSeconds(0.1f);
        t->Mark("game");
    }(this));
    host.StartRoutine([](RoutineTest* t) -> Routine {
        co_await WaitRealSeconds(0.1f);
        t->Mark("real");
    }(this));
    // Set after both routines have begun waiting, so the scale acts on waits already under way.
    // Frames are still counted at scale 0, which is why the game wait, needing six scaled frames,
    // ends at 60 + 6 = 66.
    GetWorld().SetTimeScale(0);
    StepFrames(60);
    EXPECT_THAT(trace, ElementsAre("real@6"));
    GetWorld().SetTimeScale(1);
    StepFrames(6);
    EXPECT_THAT(trace, ElementsAre("real@6", "game@66"));
}

TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrameFromTheNextFrameOn) {
    int checks = 0;
    bool open = true;
    host.StartRoutine([](RoutineTest* t, int* n, bool* flag) -> Routine {
        co_await WaitUntil([n, flag] {
            ++*n;
            return *flag;
        });
        t->Mark("through");
    }(this, &checks, &open));
    EXPECT_EQ(checks, 0);  // already true, but never inside the starting call
    StepFrames(1);
    EXPECT_EQ(checks, 1);
    EXPECT_THAT(trace, ElementsAre("through@1"));
}

TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndTheParentResumesAsSoonAsItEnds) {
    host.StartRoutine([](RoutineTest* t) -> Routine {
        t->Mark("outer");
        co_await t->Steps(1);
        t->Mark("outer-after");
        co_await t->Steps(0);  // finishes without waiting: no frame lost
        t->Mark("outer-end");
    }(this));
    EXPECT_THAT(trace, ElementsAre("outer@0", "step0@0"));
    // All four new marks carry frame 1: the inner routine ends, the outer one resumes, runs
    // Steps(0) straight through and finishes, without giving up the frame in between.
    StepFrames(1);
    EXPECT_THAT(trace, ElementsAre("outer@0", "step0@0", "end@1", "outer-after@1", "end@1", "outer-end@1"));
}

TEST_F(RoutineTest, StoppingStopsWhatItWaitsOnToo) {
    RoutineHandle h = host.StartRoutine([](RoutineTest* t) -> Routine {
        co_await t->Steps(5);
        t->Mark("never");
    }(this));
    StepFrames(1);
    // Stopping the outer handle must also end the inner Steps(5), which would otherwise mark step2
    // in the next frame.
    h.Stop();
    StepFrames(5);
    EXPECT_THAT(trace, ElementsAre("step0@0", "step1@1"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(GetWorld().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    // Declared first so that its address can be passed in. It is assigned only when StartRoutine
    // returns, after the routine's first stretch has run, so the routine has to wait a frame
    // before it uses the handle.
    RoutineHandle h;
    h = host.StartRoutine([](RoutineTest* t, RoutineHandle* self) -> Routine {
        co_await NextFrame();
        t->Mark("stopping");
        self->Stop();
        co_await NextFrame();
        t->Mark("never");
    }(this, &h));
    StepFrames(3);
    EXPECT_THAT(trace, ElementsAre("stopping@1"));
}

TEST_F(RoutineTest, StopAllRoutinesStopsEveryRoutineOfThatComponentOnly) {
    Host& other = Create("other").AddComponent<Host>();
    RoutineHandle a = host.StartRoutine(Steps(10));
    RoutineHandle nested = host.StartRoutine([](RoutineTest* t) -> Routine {
        co_await t->Steps(10);
        t->Mark("never");
    }(this));
    RoutineHandle kept = other.StartRoutine(Steps(2));
    host.StopAllRoutines();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(nested.IsRunning());
    EXPECT_TRUE(kept.IsRunning());
    // Drops the step0@0 marks that Steps left while starting, so that what follows shows only who
    // still runs after the stop.
    trace.clear();
    StepFrames(3);
    EXPECT_THAT(trace, ElementsAre("step1@1", "end@2"));  // only the other component's
    // Stopping from inside one of its own routines ends it and the rest, and the
    // component can start again afterwards.
    host.StartRoutine(Steps(10));
    // Started after Steps(10), so in frame 4 the other routine resumes first and marks step1@4
    // before this one stops them both. The call returns to its caller: the body carries on to its
    // next co_await and ends there.
    host.StartRoutine([](Host* h, RoutineTest* t) -> Routine {
        co_await NextFrame();
        h->StopAllRoutines();
        t->Mark("after stop");
        co_await NextFrame();
        t->Mark("never");
    }(&host, this));
    trace.clear();
    StepFrames(3);
    EXPECT_THAT(trace, ElementsAre("step1@4", "after stop@4"));
    EXPECT_EQ(GetWorld().RunningRoutineCount(), 0u);
    host.StartRoutine(Steps(0));
    EXPECT_THAT(trace, ElementsAre("step1@4", "after stop@4", "end@6"));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    RoutineHandle h = host.StartRoutine(Steps(10));
    host.SetEnabled(false);
    StepFrames(1);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_THAT(trace, ElementsAre("step0@0", "step1@1"));
    host.Owner().SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    // Activating the object again does not bring the stopped routine back, so the trace stays as
    // it was.
    host.Owner().SetActive(true);
    StepFrames(2);
    EXPECT_THAT(trace, ElementsAre("step0@0", "step1@1"));
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartOne) {
    host.Owner().SetActive(false);
    RoutineHandle h = host.StartRoutine(Steps(1));
    EXPECT_FALSE(h.IsRunning());
    // Steps marks before its first wait, so an empty trace shows that calling it only creates the
    // coroutine; its body does not run until a start is accepted.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    RoutineHandle h = host.StartRoutine(Steps(10));
    GetWorld().Destroy(host.Owner());
    // Destroy takes effect during the frame, not at the call: the routine still gets its step in
    // frame 1 and is stopped by the end of it.
    StepFrames(1);
    EXPECT_FALSE(h.IsRunning());
    StepFrames(3);
    EXPECT_THAT(trace, ElementsAre("step0@0", "step1@1"));  // ran in its last frame
}

TEST_F(RoutineTest, EndOfFrameRunsAfterTheFramesOtherWork) {
    host.StartRoutine([](RoutineTest* t) -> Routine {
        for (int i = 0; i < 2; ++i) {
            // Awaiting this again while already resumed at the end of a frame waits for the end of
            // the next one, hence one mark per frame.
            co_await EndOfFrame();
            t->Mark("eof");
        }
    }(this));
    StepFrames(2);
    EXPECT_THAT(trace, ElementsAre("eof@1", "eof@2"));
}

}  // namespace
}  // namespace engine::testing
