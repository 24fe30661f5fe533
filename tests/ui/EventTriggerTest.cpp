/*
 * Checks a component that binds pointer events to operations called by name on other components,
 * with one stored argument. The fixture sets up a button carrying the trigger and a separate
 * spawner, whose recorded strings show which calls ran, in what order and with which value. Tests
 * add calls to the trigger, play a press, drag or tap over it, and then read the spawner's record
 * and the error log. The later tests place a trigger on a child of an element that handles drags
 * or presses itself, to see which of the two takes the event.
 */
#include "UiFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// The target of the bindings. Its operations take a string, an int, a float and nothing, and each
// appends a line to `calls` when it runs.
class WeaponSpawner : public Component {
    WHIRL_TYPE(WeaponSpawner, Component)

public:
    // Bindings find operations by the names given here, so these strings must match the ones
    // passed to AddCall. "Explode" is not registered, which the unknown-operation case relies on.
    static void Describe(TypeBuilder<WeaponSpawner>& t) {
        t.Operation("InstantiateWeapon", &WeaponSpawner::InstantiateWeapon);
        t.Operation("SetLevel", &WeaponSpawner::SetLevel);
        t.Operation("SetSpeed", &WeaponSpawner::SetSpeed);
        t.Operation("Ping", &WeaponSpawner::Ping);
    }
    std::vector<std::string> calls;
    void InstantiateWeapon(const std::string& weapon) { calls.push_back("Instantiate " + weapon); }
    void SetLevel(int level) { calls.push_back("Level " + std::to_string(level)); }
    void SetSpeed(float speed) {
        // Scaled by ten and cut to an int so the text is short and exact: 1.5 becomes "Speed 15".
        calls.push_back("Speed " + std::to_string(static_cast<int>(speed * 10)));
    }
    void Ping() { calls.push_back("Ping"); }
};

class EventTriggerTest : public UiFixture {
protected:
    EventTriggerTest() {
        canvas = &MakeCanvas();
        button = &MakeImage("WeaponButton", *canvas, {0, 0, 100, 100});
        trigger = &button->Owner().AddComponent<EventTrigger>();
        spawner = &Create("Spawner").AddComponent<WeaponSpawner>();
    }
    // Plain pointers to components living in the fixture's world. Once a test destroys an owner,
    // as one does with the spawner's, the pointer must not be used again.
    Canvas* canvas;
    Image* button;
    EventTrigger* trigger;
    WeaponSpawner* spawner;
};

TEST_F(EventTriggerTest, PointerEventsCallNamedOperationsWithTheirArguments) {
    // Each returned Call is filled in before the next AddCall, so the test does not count on the
    // reference staying good while calls are added.
    Call& weapon = trigger->AddCall(PointerEventKind::PointerDown, *spawner, "InstantiateWeapon");
    weapon.argument = CallArgument::String;
    weapon.stringValue = "Sword";
    Call& level = trigger->AddCall(PointerEventKind::PointerClick, *spawner, "SetLevel");
    level.argument = CallArgument::Int;
    level.intValue = 3;
    Call& speed = trigger->AddCall(PointerEventKind::PointerClick, *spawner, "SetSpeed");
    speed.argument = CallArgument::Float;
    speed.floatValue = 1.5f;
    trigger->AddCall(PointerEventKind::PointerClick, *spawner, "Ping");

    Press({50, 50});
    // The press runs the PointerDown entry alone; the three click entries wait for the release and
    // run in the order they were added.
    EXPECT_THAT(spawner->calls, ElementsAre("Instantiate Sword"));
    Release({50, 50});
    EXPECT_THAT(spawner->calls, ElementsAre("Instantiate Sword", "Level 3", "Speed 15", "Ping"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EventTriggerTest, BrokenCallsAreReportedAndTheRestStillRun) {
    struct Case {
        const char* name;
        // Breaks one thing in a call that is otherwise correct, so the error can have no other
        // cause.
        std::function<void(Call&)> spoil;
        const char* message;
    };
    // The broken call is the first one added and is reported as "call 1", so the messages count
    // from one.
    const Case cases[] = {
        {"no target", [](Call& c) { c.target.Reset(); },
         "EventTrigger on 'WeaponButton', PointerClick: call 1 ('SetLevel') has no target"},
        {"unknown operation", [](Call& c) { c.operation = "Explode"; },
         "EventTrigger on 'WeaponButton', PointerClick: call 1: WeaponSpawner has no "
         "operation 'Explode'"},
        {"wrong argument", [](Call& c) { c.argument = CallArgument::String; },
         "EventTrigger on 'WeaponButton', PointerClick: call 1: WeaponSpawner.SetLevel takes"},
    };
    for (const Case& c : cases) {
        // Entries, recorded calls and log are emptied for each case; otherwise the earlier broken
        // calls would run again and raise the error count above one.
        trigger->entries.clear();
        spawner->calls.clear();
        log.Clear();
        Call& broken = trigger->AddCall(PointerEventKind::PointerClick, *spawner, "SetLevel");
        broken.argument = CallArgument::Int;
        c.spoil(broken);
        // Added after the broken call, so a recorded "Ping" proves that the trigger went on past
        // the failure.
        trigger->AddCall(PointerEventKind::PointerClick, *spawner, "Ping");
        Tap({50, 50});
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.name;
        EXPECT_THAT(spawner->calls, ElementsAre("Ping")) << c.name;
    }

    // A target destroyed after the binding was made counts as missing.
    trigger->entries.clear();
    log.Clear();
    trigger->AddCall(PointerEventKind::PointerClick, *spawner, "Ping");
    // The binding was made while the spawner was alive, so the trigger has to notice by itself
    // that the target is gone. `spawner` dangles from here on.
    GetWorld().DestroyImmediate(spawner->Owner());
    Tap({50, 50});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no target"));
}

TEST_F(EventTriggerTest, ATriggerTakesOnlyTheEventsItHasEntriesFor) {
    // A scroll-view-like parent takes drags; a trigger on the child bound to clicks only
    // must not steal them, but one bound to drags does.
    Image& list = MakeImage("List", *canvas, {200, 0, 400, 400});
    DragRecorder& drag = list.Owner().AddComponent<DragRecorder>();
    Image& item = MakeImage("Item", list, {0, 0, 100, 100});
    EventTrigger& itemTrigger = item.Owner().AddComponent<EventTrigger>();
    // Item sits in List's corner and covers x 200 to 300 on screen, so the press at (250, 50)
    // lands on Item, with List as the next handler above.
    itemTrigger.AddCall(PointerEventKind::PointerClick, *spawner, "Ping");
    const auto swipe = [&] {
        Press({250, 50});
        Hold({250, 90});
        Release({250, 90});
    };
    swipe();
    // The release comes at the same point as the hold, so no Drag event falls between Begin and
    // End.
    EXPECT_EQ(drag.entries.size(), 2u) << "the parent got Begin and End";
    EXPECT_TRUE(spawner->calls.empty()) << "the drag cancelled the click";

    drag.entries.clear();
    // One Drag entry is enough to make the trigger the nearest drag handler. It then takes the
    // whole drag, including the Begin and End it has no entries for.
    itemTrigger.AddCall(PointerEventKind::Drag, *spawner, "Ping");
    swipe();
    EXPECT_TRUE(drag.entries.empty());
    EXPECT_THAT(spawner->calls, ElementsAre())
        << "Drag runs only on frames that move after the begin";
    Press({250, 50});
    Hold({250, 90});
    // The first hold begins the drag and this one moves it by 30, giving one Drag; the release
    // does not move and adds none.
    Hold({250, 120});
    Release({250, 120});
    EXPECT_THAT(spawner->calls, ElementsAre("Ping"));
}

TEST_F(EventTriggerTest, AReleaseEntryAloneStillTakesThePress) {
    // The release goes to whoever took the press: a trigger bound to PointerUp only must
    // take the press from a pressable parent, or its entry would never run.
    Image& panel = MakeImage("Panel", *canvas, {200, 0, 400, 400});
    std::vector<std::string> parentEvents;
    panel.Owner().AddComponent<PointerRecorder>().log = &parentEvents;
    Image& item = MakeImage("Item", panel, {0, 0, 100, 100});
    EventTrigger& release = item.Owner().AddComponent<EventTrigger>();
    release.AddCall(PointerEventKind::PointerUp, *spawner, "Ping");
    Press({250, 50});
    Hold({250, 60});
    Release({400, 300});  // released elsewhere: still the press's release
    EXPECT_THAT(spawner->calls, ElementsAre("Ping"));
    // The check rules out Down alone, because the panel may still record hover events while the
    // pointer is over its child.
    EXPECT_THAT(parentEvents, ::testing::Not(::testing::Contains("Panel:Down")));
}

}  // namespace
}  // namespace engine::testing
