/*
 * A state machine made of components is run here, and nearly everything it does is checked through
 * one shared journal of strings. AddState() and AddEvent() create parts under an inactive root,
 * Link() joins them with transitions, and Start() adds the controller, activates the root and runs
 * a frame. Links have to be complete before Start(), because the states subscribe to their events
 * on activation. From then on a fired event makes the controller leave one state and enter another
 * at once, while frames only run updates and waits. Later tests drive the machine with timers,
 * trigger zones and scene data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/data/Data.hpp"
#include "physics/PhysicsFixture.hpp"
#include "template/behaviour/BehaviourTypes.hpp"
#include "template/behaviour/ContactStateEvents.hpp"
#include "template/behaviour/State.hpp"
#include "template/behaviour/StateMachineController.hpp"
#include "template/behaviour/WaitTrigger.hpp"

namespace {

using engine::SceneObject;
using engine::testing::Journal;
using namespace Mirefold::StateMachineBehaviour;

// Fired by the test; notes when its states enter and leave.
class ManualStateEvent : public StateEvent {
    WHIRL_TYPE(ManualStateEvent, StateEvent)

public:
    static void Describe(engine::TypeBuilder<ManualStateEvent>&) {}
    // May stay null, in which case Note() records nothing. RecordingBehaviour below has no such
    // check and needs its journal before the first callback.
    Journal* journal = nullptr;
    void Fire() { Trigger(); }
    void EnableTrigger() override { Note("on"); }
    void DisableTrigger() override { Note("off"); }

private:
    // Entries are prefixed with the owner's name, so an event created as "toB" leaves "toB:on" and
    // "toB:off" in the journal.
    void Note(const char* what) {
        if (journal) journal->push_back(Owner().Name() + ":" + what);
    }
};

class RecordingBehaviour : public StateBehaviour {
    WHIRL_TYPE(RecordingBehaviour, StateBehaviour)

public:
    static void Describe(engine::TypeBuilder<RecordingBehaviour>&) {}
    Journal* journal = nullptr;
    std::string label;
    void UpdateBehaviour() override { journal->push_back(label + ":update"); }
    void OnBehaviourEnable() override { journal->push_back(label + ":enable"); }
    void OnBehaviourDisable() override { journal->push_back(label + ":disable"); }
};

// A machine is assembled under an inactive root, so that the states subscribe their
// finished transition lists when the root is activated, in creation order.
class ComponentMachineTest : public engine::testing::PhysicsFixture {
protected:
    ComponentMachineTest() : root(Create("Machine")) { root.SetActive(false); }

    // Each state gets a child object of its own together with a behaviour that writes under the
    // same name. The order of these calls matters, since it becomes the order in which the states
    // subscribe.
    State& AddState(const std::string& name) {
        SceneObject& o = Create(name, &root.GetTransform());
        auto& behaviour = o.AddComponent<RecordingBehaviour>();
        behaviour.journal = &journal;
        behaviour.label = name;
        auto& state = o.AddComponent<State>();
        state.Behaviour = &behaviour;
        states[name] = &state;
        return state;
    }
    ManualStateEvent& AddEvent(const std::string& name) {
        auto& event = Create(name, &root.GetTransform()).AddComponent<ManualStateEvent>();
        event.journal = &journal;
        // Kept by name so that a test can fire the event later without holding a reference to it.
        events[name] = &event;
        return event;
    }
    // Appends, so the order of the calls is the order in which a state's events are switched on
    // and off. The same event may be linked from several states, and a null target is allowed:
    // taking that transition ends the machine.
    static void Link(State& from, StateEvent& event, State* to) {
        State::EventTriggerTransition transition;
        transition.Event = &event;
        transition.NewState = to;
        from.TriggerTransitions.push_back(transition);
    }
    StateMachineController& Start(State* entry) {
        // The controller is created after the states, so on activation they come before it in
        // creation order. A null entry state is allowed and leaves the machine idle.
        auto& controller =
            Create("Controller", &root.GetTransform()).AddComponent<StateMachineController>();
        controller.entryState = entry;
        root.SetActive(true);
        StepFrames(1);  // start, then the first update
        return controller;
    }
    std::string Current(const StateMachineController& c) const {
        return c.CurrentState() ? c.CurrentState()->Owner().Name() : "<none>";
    }

    SceneObject& root;
    std::map<std::string, State*> states;
    std::map<std::string, ManualStateEvent*> events;
};

TEST_F(ComponentMachineTest, SwitchLeavesOldThenEntersNewAndOnlyTheCurrentBehaviourRuns) {
    State& a = AddState("A");
    State& b = AddState("B");
    Link(a, AddEvent("toB"), &b);
    // Never fired: it is there to show that entering and leaving a state switches all its events,
    // in the order of the links.
    Link(a, AddEvent("alsoA"), &a);
    Link(b, AddEvent("toA"), &a);
    StateMachineController& controller = Start(&a);
    // Entering enables the behaviour first and then its events; the first update comes only after
    // that.
    EXPECT_EQ(journal, (Journal{"A:enable", "toB:on", "alsoA:on", "A:update"}));

    journal.clear();
    events["toA"]->Fire();  // B is not current: nobody listens
    events["toB"]->Fire();
    StepFrames(1);
    // The old state is left completely before the new one is entered, and the frame that follows
    // updates B alone.
    EXPECT_EQ(journal,
              (Journal{"A:disable", "toB:off", "alsoA:off", "B:enable", "toA:on", "B:update"}));
    EXPECT_EQ(Current(controller), "B");
}

struct ReentryCase {
    const char* name;
    bool laterStateFirst;  // create B (which also listens to the shared event) before A
    const char* finalState;
    Journal journal;
};

class SharedEventReentry : public ComponentMachineTest,
                           public ::testing::WithParamInterface<ReentryCase> {};

// One event on A -> B and on B -> C: handlers run over the snapshot taken when the
// firing began, in subscription order.
TEST_P(SharedEventReentry, OneFiringWalksTheTransitionsInSubscriptionOrder) {
    const ReentryCase& c = GetParam();
    ManualStateEvent& shared = AddEvent("shared");
    State* a = nullptr;
    State* b = nullptr;
    if (c.laterStateFirst) {
        b = &AddState("B");
        a = &AddState("A");
    } else {
        a = &AddState("A");
        b = &AddState("B");
    }
    State& cState = AddState("C");
    // The links are made once all three states exist, and their order does not matter here:
    // subscription happens on activation, in the order the states were created.
    Link(*a, shared, b);
    Link(*b, shared, &cState);
    StateMachineController& controller = Start(a);
    journal.clear();
    // No frame is stepped afterwards, so whatever the journal shows took place inside this call.
    shared.Fire();
    EXPECT_EQ(Current(controller), c.finalState);
    EXPECT_EQ(journal, c.journal);
}

// With A created first, its handler moves the machine to B, and B's handler, next in the same
// snapshot, finds B current and moves on to C. With B created first, its handler runs while A is
// still current and is ignored, then A's handler moves to B and the firing is over. C has no
// transitions, so no event is switched on after "C:enable".
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedEventReentry,
    ::testing::Values(ReentryCase{"EarlierStateFirstSwitchesTwice",
                                  false,
                                  "C",
                                  {"A:disable", "shared:off", "B:enable", "shared:on", "B:disable",
                                   "shared:off", "C:enable"}},
                      ReentryCase{"EnteredStateFirstIsIgnored",
                                  true,
                                  "B",
                                  {"A:disable", "shared:off", "B:enable", "shared:on"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ComponentMachineTest, SelfTransitionLeavesAndReentersAndAnEmptyTargetEndsTheMachine) {
    State& a = AddState("A");
    Link(a, AddEvent("again"), &a);
    Link(a, AddEvent("end"), nullptr);
    StateMachineController& controller = Start(&a);
    journal.clear();
    events["again"]->Fire();
    // A transition to the same state is not skipped: both events go off and on again around the
    // disable and enable.
    EXPECT_EQ(journal,
              (Journal{"A:disable", "again:off", "end:off", "A:enable", "again:on", "end:on"}));
    journal.clear();
    events["end"]->Fire();
    // Two frames are run to show that an ended machine performs no updates either.
    StepFrames(2);
    EXPECT_EQ(journal, (Journal{"A:disable", "again:off", "end:off"}));
    EXPECT_EQ(Current(controller), "<none>");
    events["again"]->Fire();
    EXPECT_EQ(Current(controller), "<none>") << "the ended machine listens to nothing";
}

TEST_F(ComponentMachineTest, WithoutAnEntryStateTheControllerStaysIdle) {
    State& a = AddState("A");
    Link(a, AddEvent("toA"), &a);
    StateMachineController& controller = Start(nullptr);
    // A has subscribed to this event, but without a current state its transition is not taken. The
    // journal lacks even "toA:on", because events are switched on only when their state is
    // entered.
    events["toA"]->Fire();
    StepFrames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Current(controller), "<none>");
}

TEST_F(ComponentMachineTest, DestroyingTheControllerLeavesItsStateAndStopsListening) {
    State& a = AddState("A");
    State& b = AddState("B");
    Link(a, AddEvent("toB"), &b);
    StateMachineController& controller = Start(&a);
    journal.clear();
    // Destroying the controller leaves the current state properly: the behaviour is disabled and
    // its event switched off within this call, with no frame needed.
    GetWorld().DestroyImmediate(controller);
    EXPECT_EQ(journal, (Journal{"A:disable", "toB:off"}));
    journal.clear();
    // The event and both states still exist; only the controller that would act on the firing is
    // gone.
    events["toB"]->Fire();
    StepFrames(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ComponentMachineTest, DestroyedEventsAndStatesAreLeftOutQuietly) {
    State& a = AddState("A");
    State& b = AddState("B");
    Link(a, AddEvent("toB"), &b);
    Link(b, AddEvent("toA"), &a);
    StateMachineController& controller = Start(&a);
    GetWorld().DestroyImmediate(*events["toB"]);  // before its state: A's transition is dead
    StepFrames(1);
    GetWorld().DestroyImmediate(a.Owner());  // the current state itself
    // Cleared after the destruction, so the test makes no claim about what is noted while A goes
    // away, only that nothing runs afterwards.
    journal.clear();
    StepFrames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Current(controller), "<none>");
    events["toA"]->Fire();  // B's transition to a destroyed state: B is not current anyway
    EXPECT_EQ(Current(controller), "<none>");
}

TEST_F(ComponentMachineTest, WaitRestartsOnEveryEntryAndCountsFromTheLatest) {
    State& a = AddState("A");
    State& b = AddState("B");
    State& c = AddState("C");
    auto& wait = Create("wait", &root.GetTransform()).AddComponent<WaitTrigger>();
    wait.time = 1.0f;
    Link(a, wait, &b);
    Link(a, AddEvent("toC"), &c);
    Link(c, AddEvent("backToA"), &a);
    StateMachineController& controller = Start(&a);
    StepSeconds(0.5f);
    // Both events fire with no frame between them, so A is left and entered again at the same
    // moment, 0.5 s into the first wait.
    events["toC"]->Fire();
    events["backToA"]->Fire();
    StepSeconds(0.8f);  // 1.3 s after the first entry, 0.8 s after the second
    EXPECT_EQ(Current(controller), "A");
    // This brings the time since the second entry to 1.1 s, past the wait of 1 s, so the
    // transition to B is taken.
    StepSeconds(0.3f);
    EXPECT_EQ(Current(controller), "B");
}

TEST_F(ComponentMachineTest, AWaitThatRunsOutAfterItsStateWasLeftChangesNothing) {
    State& a = AddState("A");
    State& b = AddState("B");
    State& c = AddState("C");
    auto& wait = Create("wait", &root.GetTransform()).AddComponent<WaitTrigger>();
    wait.time = 0.5f;
    Link(a, wait, &b);
    Link(a, AddEvent("toC"), &c);
    StateMachineController& controller = Start(&a);
    // A is left long before its 0.5 s are over. The wait would lead to B, so ending in C after a
    // whole second shows that a late expiry is ignored.
    events["toC"]->Fire();
    StepSeconds(1.0f);
    EXPECT_EQ(Current(controller), "C");
}

struct TagCase {
    const char* name;
    const char* tagCompare;
    // Holds for entering and leaving alike, as both events compare against the same tag.
    bool fires;
};

class ContactStateEvents : public ComponentMachineTest,
                           public ::testing::WithParamInterface<TagCase> {};

TEST_P(ContactStateEvents, EnterAndExitFireForExactTagMatchesOnly) {
    const TagCase& c = GetParam();
    // The zone is not placed under the inactive root. Its relay has no filter of its own, so the
    // tag comparison is made by the enter and exit events alone.
    SceneObject& zone = At("Zone", {});
    Box(zone, {2, 2, 2}, true);
    auto& relay = zone.AddComponent<TriggerEvent>();
    auto& enter = Create("enter", &root.GetTransform()).AddComponent<EnterTrigger>();
    enter.trigger = &relay;
    enter.tagCompare = c.tagCompare;
    auto& exit = Create("exit", &root.GetTransform()).AddComponent<ExitTrigger>();
    exit.trigger = &relay;
    exit.tagCompare = c.tagCompare;
    State& outside = AddState("Outside");
    State& inside = AddState("Inside");
    Link(outside, enter, &inside);
    Link(inside, exit, &outside);
    // The machine has to be running in Outside before the player appears, or there would be no
    // current state to react to the entry.
    StateMachineController& controller = Start(&outside);

    SceneObject& player = At("P", {0, 0, 0});
    player.SetTag("Player");
    Box(player);
    StepPhysics();
    EXPECT_EQ(Current(controller), c.fires ? "Inside" : "Outside");
    // The zone is 2 units wide and centred on the origin, so x = 10 is well outside it.
    player.GetTransform().SetPosition({10, 0, 0});
    StepPhysics();
    EXPECT_EQ(Current(controller), "Outside");
    // Ending in Outside looks the same whether the player was let in and out or ignored
    // throughout; the number of entries into Inside tells the two apart.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Inside:enable"), c.fires ? 1 : 0);
}

// An empty tag means no comparison at all, while any other text must match exactly, so "player"
// does not accept "Player".
INSTANTIATE_TEST_SUITE_P(Cases, ContactStateEvents,
                         ::testing::Values(TagCase{"NoTagTakesAll", "", true},
                                           TagCase{"ExactTag", "Player", true},
                                           TagCase{"CaseMatters", "player", false},
                                           TagCase{"OtherTag", "Enemy", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ComponentMachineTest, MachinesLoadFromSceneDataAndABadWaitIsRefusedByName) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterPhysicsTypes(types);
    Mirefold::RegisterBehaviourTypes(types);
    types.Add<RecordingBehaviour>();
    // The wait time is inserted as raw JSON text, so it can be a number or, for the refused scene,
    // a quoted string. References name an object and a component type, and A refers to B before B
    // appears in the list, so the order of the objects must not matter.
    const auto scene = [](const char* time) {
        return std::string(R"({"kind": "scene", "objects": [
            {"name": "Waiting", "components": [{"type": "WaitTrigger", "time": )") +
               time + R"(}]},
            {"name": "A", "components": [{"type": "State", "TriggerTransitions": [
                {"Event": {"object": "Waiting", "component": "WaitTrigger"},
                 "NewState": {"object": "B", "component": "State"}}]}]},
            {"name": "B", "components": [{"type": "State"}]},
            {"name": "Brain", "components": [{"type": "StateMachineController",
                "entryState": {"object": "A", "component": "State"}}]}]})";
    };
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("scenes/Good.scene.json", scene("0.25"));
    files->Set("scenes/Bad.scene.json", scene("\"soon\""));
    engine::AssetDatabase assets(std::move(files), types);

    std::vector<std::string> problems;
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("time")));
    problems.clear();
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Good", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    auto* controller = GetWorld().FindObject("Brain")->GetComponent<StateMachineController>();
    ASSERT_NE(controller, nullptr);
    // Loaded objects are not held under an inactive root, so a single frame is enough for the
    // controller to enter its entry state. The states here have no behaviour, which is allowed.
    StepFrames(1);
    EXPECT_EQ(Current(*controller), "A");
    // 0.3 s exceeds the wait of 0.25 s given in the data.
    StepSeconds(0.3f);
    EXPECT_EQ(Current(*controller), "B");
}

}  // namespace
