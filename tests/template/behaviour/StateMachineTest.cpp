#include "template/behaviour/StateMachine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Machine = Mirefold::StateMachine::StateMachine;
using Log = std::vector<std::string>;

// A behaviour and a state that write every step into one shared log, so a test can
// compare the whole order of what happened.
struct LoggedState {
    LoggedState(Log& log, const std::string& stateName)
        : name(stateName),
          behaviour([&log, n = stateName] { log.push_back(n + ".enable"); },
                    [&log, n = stateName] { log.push_back(n + ".disable"); },
                    [&log, n = stateName] { log.push_back(n + ".update"); }),
          state(behaviour) {
        state.StateStarted.Add(engine::HandlerKey{this}, [&log, n = stateName](Machine::State&) { log.push_back(n + ".started"); });
        state.StateEnded.Add(engine::HandlerKey{this}, [&log, n = stateName](Machine::State&) { log.push_back(n + ".ended"); });
    }
    std::string name;
    Machine::ActionBehaviour behaviour;
    Machine::State state;
};

// An event that logs its enable/disable/update calls and can be fired at will.
class LoggedEvent : public Machine::Event {
public:
    LoggedEvent(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Enable() override {
        Event::Enable();
        log_.push_back(name_ + ".on");
    }
    void Disable() override {
        Event::Disable();
        log_.push_back(name_ + ".off");
    }
    void Fire() { Trigger(); }

private:
    Log& log_;
    std::string name_;
};

class StateMachineTest : public ::testing::Test {
protected:
    Log log;
    LoggedEvent go{log, "go"};
    LoggedState a{log, "A"};
    LoggedState b{log, "B"};
    Machine::Controller controller;
};

TEST_F(StateMachineTest, StartAndStopRunTheirStepsInOrder) {
    a.state.AddTransition(go, b.state);
    controller.Start(a.state);
    EXPECT_EQ(log, (Log{"A.enable", "go.on", "A.started"}));
    EXPECT_TRUE(a.behaviour.Enabled());
    EXPECT_TRUE(go.Enabled());
    log.clear();
    controller.Stop();
    EXPECT_EQ(log, (Log{"A.disable", "go.off", "A.ended"}));
    EXPECT_EQ(controller.CurrentState(), &a.state);
    EXPECT_FALSE(a.behaviour.Enabled());
}

TEST_F(StateMachineTest, AFiredEventSwitchesBeforeTheFireReturns) {
    a.state.AddTransition(go, b.state);
    Machine::State* currentWhenEnded = nullptr;
    Machine::State* currentWhenStarted = nullptr;
    a.state.StateEnded.Add(engine::HandlerKey{&log}, [&](Machine::State&) { currentWhenEnded = controller.CurrentState(); });
    b.state.StateStarted.Add(engine::HandlerKey{&log}, [&](Machine::State&) { currentWhenStarted = controller.CurrentState(); });
    controller.Start(a.state);
    log.clear();
    go.Fire();
    EXPECT_EQ(controller.CurrentState(), &b.state);
    EXPECT_EQ(log, (Log{"A.disable", "go.off", "A.ended", "B.enable", "B.started"}));
    EXPECT_EQ(currentWhenEnded, &a.state);
    EXPECT_EQ(currentWhenStarted, &b.state);
}

TEST_F(StateMachineTest, ManualEventFiresOnlyWhileItsStateRuns) {
    Machine::ManualEvent manual;
    a.state.AddTransition(manual, b.state);
    manual.InvokeTrigger();  // never started
    EXPECT_EQ(controller.CurrentState(), nullptr);
    controller.Start(a.state);
    controller.Stop();
    manual.InvokeTrigger();  // stopped: disabled again
    EXPECT_EQ(controller.CurrentState(), &a.state);
    controller.Start(a.state);
    manual.InvokeTrigger();
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

// Its state still runs and its transition still listens: only the event's own enabled
// flag stands between InvokeTrigger and a switch.
TEST_F(StateMachineTest, ADisabledManualEventDoesNotFireWhileItsStateRuns) {
    Machine::ManualEvent manual;
    int fired = 0;
    manual.Triggered.Add(engine::HandlerKey{&fired}, [&] { ++fired; });
    a.state.AddTransition(manual, b.state);
    controller.Start(a.state);
    manual.Disable();
    manual.InvokeTrigger();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(controller.CurrentState(), &a.state);
    manual.Enable();
    manual.InvokeTrigger();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

TEST_F(StateMachineTest, PredicatesArePolledInListOrderAndTheFirstThatHoldsWins) {
    LoggedState c{log, "C"};
    Log polled;
    bool firstHolds = false;
    Machine::PredicateEvent first([&] { polled.push_back("first"); return firstHolds; });
    Machine::PredicateEvent second([&] { polled.push_back("second"); return true; });
    Machine::PredicateEvent third([&] { polled.push_back("third"); return true; });
    a.state.AddTransition(first, b.state);
    a.state.AddTransition(second, c.state);
    a.state.AddTransition(third, b.state);

    controller.Start(a.state);
    controller.Update();
    // The pass goes on over the old state's list after the switch; those fire unheard.
    EXPECT_EQ(polled, (Log{"first", "second", "third"}));
    EXPECT_EQ(controller.CurrentState(), &c.state);

    controller.Start(a.state);
    firstHolds = true;
    controller.Update();
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

TEST_F(StateMachineTest, AnEventSharedWithTheNewStateCanFireItInTheSamePass) {
    LoggedState c{log, "C"};
    Machine::PredicateEvent first([] { return true; });
    Machine::PredicateEvent shared([] { return true; });
    a.state.AddTransition(first, b.state);
    a.state.AddTransition(shared, a.state);
    b.state.AddTransition(shared, c.state);
    controller.Start(a.state);
    // a -> b on `first`; a's pass then polls `shared`, which b already listens to.
    controller.Update();
    EXPECT_EQ(controller.CurrentState(), &c.state);
}

TEST_F(StateMachineTest, OneEventServingTwoTransitionsTakesTheEarlierOne) {
    LoggedState c{log, "C"};
    a.state.AddTransition(go, b.state);
    a.state.AddTransition(go, c.state);
    controller.Start(a.state);
    go.Fire();
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

TEST_F(StateMachineTest, ATransitionToItselfRestartsTheState) {
    a.state.AddTransition(go, a.state);
    controller.Start(a.state);
    log.clear();
    go.Fire();
    EXPECT_EQ(log, (Log{"A.disable", "go.off", "A.ended", "A.enable", "go.on", "A.started"}));
    log.clear();
    go.Fire();  // still listening once, not twice
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(StateMachineTest, StopThenUpdatePollsButSwitchesNothingAndStartStopsAgain) {
    int polls = 0;
    Machine::PredicateEvent always([&] { ++polls; return true; });
    a.state.AddTransition(always, b.state);
    controller.Start(a.state);
    controller.Stop();
    log.clear();
    controller.Update();
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(log, (Log{"A.update"}));
    EXPECT_EQ(controller.CurrentState(), &a.state);
    log.clear();
    controller.Start(b.state);
    EXPECT_EQ(log, (Log{"A.disable", "A.ended", "B.enable", "B.started"}));
}

TEST_F(StateMachineTest, AStateWithoutCallbackOrTransitionsNeverLeaves) {
    a.state.AddTransition(go, b.state);
    a.state.Start(nullptr);
    go.Fire();
    a.state.Update();
    EXPECT_TRUE(a.behaviour.Enabled());
    a.state.Stop();

    controller.Start(b.state);
    go.Fire();
    controller.Update();
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

// Where each step of a starting or stopping state may fire an event, and what follows.
struct ReentryCase {
    const char* name;
    const char* fireFrom;  // "enable", "started", "disable", "ended"
    const char* expectedCurrent;
};

class StateMachineReentryTest : public StateMachineTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(StateMachineReentryTest, FiringFromALifecycleStep) {
    const ReentryCase& c = GetParam();
    LoggedState z{log, "Z"};
    const std::string where = c.fireFrom;
    bool armed = true;
    auto fireOnce = [&] {
        if (!armed) return;
        armed = false;
        go.Fire();
    };
    // a -> b on `go`; b -> z on `go` too, so a stray second switch would show as "?".
    a.state.AddTransition(go, b.state);
    b.state.AddTransition(go, z.state);
    if (where == "enable") a.behaviour.SetOnEnable(fireOnce);
    if (where == "disable") a.behaviour.SetOnDisable(fireOnce);
    if (where == "started") a.state.StateStarted.Add(engine::HandlerKey{&armed}, [&](Machine::State&) { fireOnce(); });
    if (where == "ended") a.state.StateEnded.Add(engine::HandlerKey{&armed}, [&](Machine::State&) { fireOnce(); });
    Machine::ManualEvent leave;
    LoggedState other{log, "Other"};
    a.state.AddTransition(leave, other.state);

    controller.Start(a.state);
    if (where == "disable" || where == "ended") leave.InvokeTrigger();
    const Machine::State* current = controller.CurrentState();
    const std::string name = current == &a.state   ? "A"
                             : current == &b.state ? "B"
                             : current == &other.state ? "Other"
                                                       : "?";
    EXPECT_EQ(name, c.expectedCurrent) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateMachineReentryTest,
    ::testing::Values(
        // Enable runs before the events listen: the fire is lost.
        ReentryCase{"EnableCannotFire", "enable", "A"},
        // StateStarted handlers see a running state: the machine moves on at once.
        ReentryCase{"StartedFires", "started", "B"},
        // Disable runs while the events still listen: it re-enters, then the outer
        // switch finishes and the state it was heading for wins.
        ReentryCase{"DisableReenters", "disable", "Other"},
        // StateEnded runs after the state stopped listening: nothing happens.
        ReentryCase{"EndedCannotFire", "ended", "Other"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StateMachineTest, FiringFromDisableStopsTheStateTwice) {
    Machine::ManualEvent leave;
    a.state.AddTransition(go, b.state);
    a.state.AddTransition(leave, b.state);
    bool armed = true;
    a.behaviour.SetOnDisable([&] {
        log.push_back("A.disable");
        if (armed) {
            armed = false;
            go.Fire();
        }
    });
    controller.Start(a.state);
    log.clear();
    leave.InvokeTrigger();
    // The inner switch runs to its end inside the outer Disable; the outer one then
    // finishes its own Stop and starts the same target again.
    EXPECT_EQ(log, (Log{"A.disable", "A.disable", "go.off", "A.ended", "B.enable", "B.started", "go.off",
                        "A.ended", "B.enable", "B.started"}));
}

TEST(ActionBehaviourTest, RunsOnlyTheGivenCallbacksAndAlwaysTracksEnabled) {
    int enables = 0;
    Machine::ActionBehaviour onlyEnable([&] { ++enables; }, {}, {});
    onlyEnable.Enable();
    EXPECT_TRUE(onlyEnable.Enabled());
    onlyEnable.Update();
    onlyEnable.Disable();
    EXPECT_FALSE(onlyEnable.Enabled());
    EXPECT_EQ(enables, 1);

    int updates = 0;
    Machine::ActionBehaviour onlyUpdate;
    onlyUpdate.SetOnUpdate([&] { ++updates; });
    onlyUpdate.Update();  // also while disabled
    EXPECT_EQ(updates, 1);
}

TEST(TransitionTest, SubscriptionsStackAndAreUndoneOnDestruction) {
    Machine::ManualEvent event;
    Machine::ActionBehaviour behaviour;
    Machine::State target(behaviour);
    int fired = 0;
    {
        Machine::Transition transition(event, target);
        transition.EventTriggered.Add(engine::HandlerKey{&fired}, [&](Machine::Transition&) { ++fired; });
        event.Enable();
        transition.Sub();
        transition.Sub();
        event.InvokeTrigger();
        EXPECT_EQ(fired, 2);
        transition.UnSub();
        event.InvokeTrigger();
        EXPECT_EQ(fired, 3);
    }
    EXPECT_EQ(event.Triggered.Count(), 0u);
    event.InvokeTrigger();
    EXPECT_EQ(fired, 3);
}

TEST(TransitionTest, ARunningStateMayOutliveItsEvents) {
    Machine::ActionBehaviour behaviour;
    Machine::State state(behaviour);
    Machine::Controller controller;
    {
        Machine::ManualEvent shortLived;
        state.AddTransition(shortLived, state);
        controller.Start(state);
    }
    state.Transitions().clear();  // unsubscribing from a destroyed event would touch freed memory
    EXPECT_TRUE(state.Transitions().empty());
}

}  // namespace
