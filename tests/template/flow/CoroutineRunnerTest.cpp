/*
 * Checks how a runner that manages one routine at a time answers a second request, by dropping the
 * new routine or stopping the old one. The tests hand it small routines that append to a shared
 * trace, step frames and compare the whole trace, so a routine that ran too long or should not
 * have run shows up as an extra entry. IsRunning is read between the steps to tie the flag to the
 * routine's real lifetime.
 */
#include "FlowFixture.hpp"
#include "template/flow/CoroutineRunner.hpp"

#include <gmock/gmock.h>

namespace Mirefold::testing {
namespace {

using ::testing::ElementsAre;
using IB = CoroutineRunner::InteruptBehaviour;

class CoroutineRunnerTest : public FlowFixture {
public:
    CoroutineRunner& runner = CoroutineRunner::CreateCoroutineRunner(GetWorld(), false);
    std::vector<std::string> trace;

    // The name is taken by value so that the coroutine frame keeps its own copy across the waits.
    // The body runs only once the routine is started, which is why a dropped Job leaves no
    // ":start" behind. With 2 frames the end is written on the second step; with 0 it is written
    // before the start call returns.
    engine::Routine Job(std::string name, int frames) {
        trace.push_back(name + ":start");
        for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
        trace.push_back(name + ":end");
    }
};

TEST_F(CoroutineRunnerTest, CreatesItsOwnObject) {
    EXPECT_EQ(runner.Owner().Name(), "Coroutine-Runner");
    CoroutineRunner& survivor = CoroutineRunner::CreateCoroutineRunner(GetWorld(), true);
    EXPECT_EQ(&survivor.Owner().GetScene(), &GetWorld().SurvivingScene());
}

TEST_F(CoroutineRunnerTest, RunningFromTheFirstStepUntilTheWrappedRoutineEnds) {
    EXPECT_FALSE(runner.IsRunning());
    runner.StartManagedCoroutine(Job("a", 2), IB::Ignore);
    EXPECT_TRUE(runner.IsRunning());
    StepFrames(2);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_THAT(trace, ElementsAre("a:start", "a:end"));
}

TEST_F(CoroutineRunnerTest, IgnoreDropsTheNewRoutineReplaceStopsTheOld) {
    runner.StartManagedCoroutine(Job("a", 3), IB::Ignore);
    runner.StartManagedCoroutine(Job("b", 1), IB::Ignore);
    runner.StartManagedCoroutine(Job("c", 1), IB::Replace);
    // Four steps would be enough for "a" to finish its three waits, so the missing "a:end" shows
    // that Replace really stopped it.
    StepFrames(4);
    EXPECT_THAT(trace, ElementsAre("a:start", "c:start", "c:end"));
}

TEST_F(CoroutineRunnerTest, AFinishedRoutineNeverBlocksANewStart) {
    runner.StartManagedCoroutine(Job("a", 0), IB::Ignore);
    runner.StartManagedCoroutine(Job("b", 0), IB::Ignore);
    EXPECT_THAT(trace, ElementsAre("a:start", "a:end", "b:start", "b:end"));
}

TEST_F(CoroutineRunnerTest, StopClearsRunningAndAStoppedRoutineDoesNotBlock) {
    runner.StopManagedCoroutine();  // never started: nothing to stop
    runner.StartManagedCoroutine(Job("a", 5), IB::Ignore);
    runner.StopManagedCoroutine();
    EXPECT_FALSE(runner.IsRunning());
    runner.StartManagedCoroutine(Job("b", 5), IB::Ignore);
    // The runner gets no stop call here. It has to notice that b is gone, or Ignore would drop c.
    runner.Owner().SetActive(false);  // stops b some other way
    runner.Owner().SetActive(true);
    runner.StartManagedCoroutine(Job("c", 0), IB::Ignore);
    EXPECT_THAT(trace, ElementsAre("a:start", "b:start", "c:start", "c:end"));
}

TEST_F(CoroutineRunnerTest, TheManagedRoutinesFirstStepAlreadyCountsAsRunning) {
    struct Case {
        IB inner;
        std::vector<std::string> trace;
    };
    // A request made inside the first step: Ignore drops it, Replace stops the outer
    // routine at its first wait and runs the new one alone.
    const Case cases[] = {
        {IB::Ignore, {"outer:start", "running", "outer:end"}},
        {IB::Replace, {"outer:start", "running", "inner:start", "inner:end"}},
    };
    for (const Case& c : cases) {
        trace.clear();
        // The lambda captures nothing and takes its data as parameters, because parameters are
        // copied into the coroutine frame while captures would die with the temporary lambda at
        // the end of this statement.
        runner.StartManagedCoroutine(
            [](CoroutineRunnerTest* t, IB inner) -> engine::Routine {
                t->trace.push_back("outer:start");
                if (t->runner.IsRunning()) t->trace.push_back("running");
                t->runner.StartManagedCoroutine(t->Job("inner", 1), inner);
                co_await engine::NextFrame();
                t->trace.push_back("outer:end");
            }(this, c.inner),
            IB::Ignore);
        // Outer and inner wait one frame each, so three steps leave the runner idle for the next
        // case, whose Ignore start needs that.
        StepFrames(3);
        EXPECT_EQ(trace, c.trace);
        EXPECT_FALSE(runner.IsRunning());
    }
}

TEST_F(CoroutineRunnerTest, DestroyingTheRunnerEndsItsRoutineWithIt) {
    bool resumed = false;
    CoroutineRunner& doomed = CoroutineRunner::CreateCoroutineRunner(GetWorld(), false);
    doomed.StartManagedCoroutine(
        [](bool* flag) -> engine::Routine {
            co_await engine::NextFrame();
            *flag = true;
        }(&resumed),
        IB::Ignore);
    EXPECT_TRUE(doomed.IsRunning());
    // Destroying the owner takes the runner along. The routine had one wait left, so two steps
    // would set the flag if it had survived.
    GetWorld().DestroyImmediate(doomed.Owner());
    StepFrames(2);
    EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace Mirefold::testing
