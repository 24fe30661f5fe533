#include "support/WorldFixture.hpp"
#include "template/ui/CanvasGroupVisibility.hpp"
#include "template/ui/ComposeCanvasElementVisibilityController.hpp"
#include "template/ui/RectTransformTween.hpp"
#include "template/ui/UiTypes.hpp"

#include "engine/data/Data.hpp"
#include "engine/ui/Ui.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace Mirefold {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records the four events of a controller as "startShow@frame" and so on.
struct EventLog {
    std::vector<std::string> lines;
    // Read when an event fires, not when Watch is called, so it has to be set before the first
    // event can arrive.
    engine::World* world = nullptr;
    // The handlers capture this log's address, so the log must stay in place for as long as the
    // controller can still fire. The name is captured by copy because the handler runs long after
    // the helper has returned.
    void Watch(IUIVisibilityController& c) {
        const auto add = [this](SubscriptionEvent& e, std::string name) {
            e.Subscribe(engine::HandlerKey{this, std::hash<std::string>{}(name)}, [this, name] {
                lines.push_back(name + "@" + std::to_string(world->GetTime().frameCount));
            });
        };
        add(c.GetOnStartShowEvent(), "startShow");
        add(c.GetOnEndShowEvent(), "endShow");
        add(c.GetOnStartHideEvent(), "startHide");
        add(c.GetOnEndHideEvent(), "endHide");
    }
};

// Two subscriptions under one key are both kept, and one Unsubscribe takes away just one of them,
// so the first Invoke counts 1 rather than 0 or 2. In the second Invoke the remaining counter
// makes it 2; a total of 102 would mean that the listener added during the call had already run.
TEST(SubscriptionEventTest, UnsubscribeRemovesOneOfTwoAndInvokeUsesASnapshot) {
    SubscriptionEvent e;
    int calls = 0;
    e.Subscribe(engine::HandlerKey{&calls, 1}, [&] { ++calls; });
    e.Subscribe(engine::HandlerKey{&calls, 1}, [&] { ++calls; });
    e.Unsubscribe(engine::HandlerKey{&calls, 1});
    e.Invoke();
    EXPECT_EQ(calls, 1);
    e.Subscribe(engine::HandlerKey{&calls, 2}, [&] {
        e.Subscribe(engine::HandlerKey{&calls, 3}, [&] { calls += 100; });
    });
    e.Invoke();  // the listener added during the call waits for the next one
    EXPECT_EQ(calls, 2);
    SubscriptionEvent().Invoke();  // empty: nothing happens
}

// The controller sits on the panel while the alpha and the active flag belong to a child object.
// Hiding therefore switches off the container and leaves the object that carries the controller
// alone.
class CanvasGroupVisibilityTest : public engine::testing::WorldFixture {
protected:
    engine::SceneObject& panel = Create("Panel");
    // Must stay below the panel, because members are initialised in declaration order and this one
    // uses the panel's transform.
    engine::SceneObject& container = Create("Container", &panel.GetTransform());
    engine::CanvasGroup* group = nullptr;
    CanvasGroupVisibility* fade = nullptr;
    EventLog events;

    // The batch lives until the function returns, so the fields and the listeners are in place
    // before creation completes. Without it the default state would be applied before
    // _ShowByDefault and the references had been assigned.
    void Make(bool showByDefault, float animationTime = 0.1f) {
        engine::World::CreationBatch batch(GetWorld());
        group = &container.AddComponent<engine::CanvasGroup>();
        fade = &panel.AddComponent<CanvasGroupVisibility>();
        fade->_Container = &container.AddComponent<engine::RectTransform>();
        fade->_CanvasGroup = group;
        fade->_ShowByDefault = showByDefault;
        fade->_AnimationTime = animationTime;
        events.world = &GetWorld();
        events.Watch(*fade);
    }
};

TEST_F(CanvasGroupVisibilityTest, CreationSetsAlphaAndContainerFromTheDefault) {
    Make(false);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(container.IsActiveSelf());
}

// The start event fires inside Show, before any frame has passed. Each frame then adds 1/6 to
// alpha: 1/60 s out of 0.1 s. The end event comes in the sixth frame, together with the final
// alpha.
TEST_F(CanvasGroupVisibilityTest, AFullFadeInTakesTheAnimationTime) {
    Make(false, 0.1f);  // six frames of 1/60 s
    fade->Show();
    EXPECT_THAT(events.lines, ElementsAre("startShow@0"));
    StepFrames(1);
    EXPECT_TRUE(container.IsActiveSelf());
    EXPECT_NEAR(group->alpha, 1.0f / 6.0f, 1e-4f);
    StepFrames(5);
    // Compared exactly, since six float steps of about 1/6 need not add up to 1; the fade has to
    // finish on the end value itself.
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_THAT(events.lines, ElementsAre("startShow@0", "endShow@6"));
    EXPECT_FALSE(fade->IsFading());
}

// With alpha already at 1 there is nothing to fade, so Show reports the end inside the call,
// without a start event and without leaving a routine behind. The Hide that follows leaves from a
// full alpha, so it does announce its start and takes the usual six frames.
TEST_F(CanvasGroupVisibilityTest, ShowOnAShownPanelEndsAtOnceAndAHideStillFades) {
    Make(true);
    fade->Show();
    EXPECT_THAT(events.lines, ElementsAre("endShow@0"));
    EXPECT_FALSE(fade->IsFading());
    fade->Hide();
    EXPECT_TRUE(fade->IsFading());
    StepFrames(6);
    EXPECT_THAT(events.lines, ElementsAre("endShow@0", "startHide@0", "endHide@6"));
    EXPECT_FALSE(container.IsActiveSelf());
}

TEST_F(CanvasGroupVisibilityTest, HideOnAHiddenPanelEndsAtOnceWithoutAStart) {
    Make(false);
    fade->Hide();
    EXPECT_THAT(events.lines, ElementsAre("endHide@0"));
}

// Three frames bring alpha to about 0.5 and three more take it back to 0, so the end falls in
// frame 6. The log must not contain an endShow, as the fade in never arrived.
TEST_F(CanvasGroupVisibilityTest, HideHalfwayThroughAFadeInReversesTheSameRoutine) {
    Make(false, 0.1f);
    fade->Show();
    StepFrames(3);
    fade->Hide();  // no start event: alpha is neither 0 nor 1
    StepFrames(3);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(container.IsActiveSelf());
    EXPECT_THAT(events.lines, ElementsAre("startShow@0", "endHide@6"));
}

// A time of zero differs from the immediate variant: both events still fire, and the end waits for
// the first frame instead of arriving inside Show.
TEST_F(CanvasGroupVisibilityTest, AnAnimationTimeOfZeroCompletesOnTheFirstFrame) {
    Make(false, 0.0f);
    fade->Show();
    StepFrames(1);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_THAT(events.lines, ElementsAre("startShow@0", "endShow@1"));
}

// No frame is stepped here, so alpha, interactability and the active flag have to be set within
// the calls themselves.
TEST_F(CanvasGroupVisibilityTest, ImmediateVariantsSetEverythingWithoutEvents) {
    Make(false);
    fade->ShowImmediately();
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(container.IsActiveSelf());
    fade->HideImmediately();
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(container.IsActiveSelf());
    EXPECT_THAT(events.lines, IsEmpty());
}

// The panel as the game-over screen has it: a full-screen backdrop on a canvas with a
// button in it, and the pointer routed by the interface module.
class FadingPanelPressTest : public engine::testing::WorldFixture {
protected:
    engine::UiSystem& ui = GetWorld().AddModule<engine::UiSystem>(GetWorld());
    engine::SceneObject& canvas = Create("Canvas");
    engine::SceneObject& panel = Create("Panel", &canvas.GetTransform());
    engine::CanvasGroup* group = nullptr;
    CanvasGroupVisibility* fade = nullptr;
    int clicks = 0;

    FadingPanelPressTest() {
        ui.SetScreenSize(400, 400);
        engine::World::CreationBatch batch(GetWorld());
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        Fill(panel.AddComponent<engine::RectTransform>(), {0, 0}, {1, 1});
        group = &panel.AddComponent<engine::CanvasGroup>();
        panel.AddComponent<engine::Image>();
        auto& button = Create("Replay", &panel.GetTransform());
        Fill(button.AddComponent<engine::RectTransform>(), {0.25f, 0.25f}, {0.75f, 0.75f});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>().AddClickListener(engine::HandlerKey{this, 1}, [this] { ++clicks; });
        fade = &Create("Visibility").AddComponent<CanvasGroupVisibility>();
        fade->_Container = panel.GetComponent<engine::RectTransform>();
        fade->_CanvasGroup = group;
        fade->_ShowByDefault = true;
        fade->_AnimationTime = 0.25f;
    }
    static void Fill(engine::RectTransform& rect, engine::Vector2 min, engine::Vector2 max) {
        rect.anchorMin = min;
        rect.anchorMax = max;
        rect.sizeDelta = engine::Vector2::Zero();
    }
    /// A tap on the button's middle; answers whether the interface took the press.
    bool Tap() {
        ui.SetPointer({true, true, false, {200, 200}, false});
        StepFrames(1);
        const bool taken = ui.TookPress();
        ui.SetPointer({false, false, true, {200, 200}, false});
        StepFrames(1);
        return taken;
    }
};

TEST_F(FadingPanelPressTest, APanelOnItsWayOutTakesNoPressesAndAShowGivesThemBack) {
    StepFrames(1);
    ASSERT_TRUE(Tap());
    ASSERT_EQ(clicks, 1);

    fade->Hide();
    EXPECT_FALSE(group->blocksRaycasts);
    StepFrames(3);  // still well visible
    ASSERT_GT(group->alpha, 0.5f);
    EXPECT_FALSE(Tap()) << "the press belongs to what lies behind the fading panel";
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(group->interactable) << "the animated fade leaves interactability alone";

    fade->Show();  // turned round halfway
    EXPECT_TRUE(group->blocksRaycasts);
    StepSeconds(0.3f);
    EXPECT_TRUE(Tap());
    EXPECT_EQ(clicks, 2);
}

TEST_F(FadingPanelPressTest, AShowGivesBackWhatTheGroupHadAndAnImmediateShowDoesToo) {
    group->blocksRaycasts = false;  // a panel meant to let presses through stays so
    fade->Hide();
    fade->Hide();  // a second hide must not forget the first one's setting
    fade->Show();
    EXPECT_FALSE(group->blocksRaycasts);

    group->blocksRaycasts = true;
    fade->Hide();
    StepSeconds(0.1f);
    fade->ShowImmediately();
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
    fade->HideImmediately();
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts) << "an immediate hide gates the panel through interactable";
}

class RectTransformTweenTest : public engine::testing::WorldFixture {
protected:
    // A pointer rather than a reference, because tests that reset the world create a new panel for
    // every case and store it here before calling Make again.
    engine::SceneObject* panel_ = &Create("Panel");
    engine::RectTransform* rect = nullptr;
    RectTransformTween* tween = nullptr;
    EventLog events;

    // Shown is the anchored position zero and normalised time 0; hidden is (0, -600) and time 1.
    // As in the fade fixture, the batch keeps creation open until the values and listeners are
    // set, so an event raised by creation would appear in the log.
    void Make(bool showByDefault) {
        engine::World::CreationBatch batch(GetWorld());
        rect = &panel_->AddComponent<engine::RectTransform>();
        tween = &panel_->AddComponent<RectTransformTween>();
        tween->container = rect;
        tween->hidePosition = {0, -600};
        tween->transitionDuration = 0.1f;
        tween->showByDefault = showByDefault;
        events.world = &GetWorld();
        events.Watch(*tween);
    }
};

// The duration of 0.125 s is four frames of 1/32 s. Two frames reach -300, four reach -600 with no
// end event yet, and the fifth leaves the position alone and fires endHide.
TEST_F(RectTransformTweenTest, ASlideIsLinearAndLandsExactly) {
    Make(true);
    // Binary fractions sum exactly. The slide ends once the target has been passed, and
    // sign(0) is +1, so landing exactly on it takes one frame more.
    tween->transitionDuration = 0.125f;
    tween->Hide();
    EXPECT_THAT(events.lines, ElementsAre("startHide@0"));
    StepFrames(2, 0.03125f);
    EXPECT_NEAR(rect->anchoredPosition.y, -300.0f, 0.1f);
    StepFrames(2, 0.03125f);
    EXPECT_TRUE(engine::Vector2::ExactlyEqual(rect->anchoredPosition, {0, -600}));
    EXPECT_THAT(events.lines, ElementsAre("startHide@0"));
    StepFrames(1, 0.03125f);
    EXPECT_TRUE(engine::Vector2::ExactlyEqual(rect->anchoredPosition, {0, -600}));
    EXPECT_THAT(events.lines, ElementsAre("startHide@0", "endHide@5"));
}

// The start event follows from where the panel stands, not from the call: leaving time 1 is
// announced as a show, even though the target is hidden. This differs from the fade controller,
// which ends at once in this case. The exact comparison with 1 shows that the step past the end is
// clamped.
TEST_F(RectTransformTweenTest, HideOnAHiddenPanelAnnouncesAShowThenEndsHiddenAfterAFrame) {
    Make(false);
    tween->Hide();
    EXPECT_THAT(events.lines, ElementsAre("startShow@0"));
    StepFrames(1);
    EXPECT_EQ(tween->NormalizedTime(), 1.0f);
    EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{0, -600}));
    EXPECT_THAT(events.lines, ElementsAre("startShow@0", "endHide@1"));
}

TEST_F(RectTransformTweenTest, ShowOnAShownPanelStepsTowardsHiddenThenReturns) {
    Make(true);
    tween->Show();
    EXPECT_THAT(events.lines, ElementsAre("startHide@0"));
    StepFrames(1);
    EXPECT_EQ(tween->NormalizedTime(), 0.0f);
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2::Zero());
    EXPECT_THAT(events.lines, ElementsAre("startHide@0", "endShow@1"));
}

// Three of the six frames bring the panel to the middle, so the way back needs three more and ends
// in frame 6. A slide that restarted with its full duration would still be on its way.
TEST_F(RectTransformTweenTest, ShowHalfwayThroughAHideSlidesBackInHalfTheTime) {
    Make(true);
    tween->Hide();
    StepFrames(3);
    tween->Show();  // no start event halfway
    StepFrames(3);
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2::Zero());
    EXPECT_THAT(events.lines, ElementsAre("startHide@0", "endShow@6"));
}

// The listener runs while Show is still on the stack. Whatever it starts has to win: if the outer
// Show went on to start its own slide as well, that slide would pull the panel back towards time
// 0.
TEST_F(RectTransformTweenTest, ASlideStartedByAStartListenerReplacesTheOneThatFiredIt) {
    struct Case {
        const char* name;
        std::function<void(RectTransformTween&)> fromListener;
        // Expected normalised time. A nested Hide is halfway after three of its six frames, while
        // the immediate variant is at 1 from the start and must stay there.
        float after3Frames;
        float after6Frames;
    };
    const Case cases[] = {
        {"hide", [](RectTransformTween& t) { t.Hide(); }, 0.5f, 1.0f},
        {"hide at once", [](RectTransformTween& t) { t.HideImmediately(); }, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The panel and tween of the previous case belong to the old world, so they are created
        // again. The listener below refers to locals of this pass and must not fire once the pass
        // is over.
        ResetWorld();
        panel_ = &Create("Panel");
        Make(true);
        // The nested Hide also leaves from the shown end and raises the same event again. Without
        // this flag the listener would call itself without end.
        bool once = true;
        tween->GetOnStartHideEvent().Subscribe(engine::HandlerKey{this, 7}, [&] {
            if (std::exchange(once, false)) c.fromListener(*tween);
        });
        tween->Show();  // a Show on a shown panel announces a start of hiding
        StepFrames(3);
        EXPECT_NEAR(tween->NormalizedTime(), c.after3Frames, 1e-4f) << c.name;
        StepFrames(3);
        EXPECT_NEAR(tween->NormalizedTime(), c.after6Frames, 1e-4f) << c.name;
        tween->ShowImmediately();  // stops whatever still runs
        // Two idle frames give a leftover slide the chance to move the panel away from 0, and the
        // routine count catches one that runs without moving it.
        StepFrames(2);
        EXPECT_EQ(tween->NormalizedTime(), 0.0f) << c.name;
        EXPECT_EQ(GetWorld().RunningRoutineCount(), 0u) << c.name;
    }
}

TEST_F(RectTransformTweenTest, CreationPlacesThePanelWithoutEvents) {
    Make(false);
    EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{0, -600}));
    EXPECT_EQ(tween->NormalizedTime(), 1.0f);
    EXPECT_THAT(events.lines, IsEmpty());
}

// A step taken as frame time over duration would be 0/0, which is NaN, in the first row and
// infinite for the smallest duration. NaN would also stick, since adding to it or comparing it
// never brings it back into range.
TEST_F(RectTransformTweenTest, AZeroDurationOrAStalledClockNeverLeavesThePanelAtNaN) {
    struct Case {
        const char* name;
        float duration;
        float timeScale;
        // True where the duration leaves no real slide, so a single frame completes it even with
        // the clock stopped. With 0.1 s and a stopped clock the step is 0 and the panel stays at
        // time 0.
        bool landsOnTheFirstFrame;
    };
    const Case cases[] = {
        {"zero duration, time scale 0", 0.0f, 0.0f, true},
        {"zero duration", 0.0f, 1.0f, true},
        {"smallest duration (an infinite step)", std::numeric_limits<float>::denorm_min(), 1.0f, true},
        {"negative duration", -1.0f, 1.0f, true},
        {"time scale 0 holds a real slide where it is", 0.1f, 0.0f, false},
    };
    for (const Case& c : cases) {
        ResetWorld();
        panel_ = &Create("Panel");
        Make(true);
        tween->transitionDuration = c.duration;
        GetWorld().SetTimeScale(c.timeScale);
        tween->Hide();
        StepFrames(1);
        EXPECT_FALSE(std::isnan(tween->NormalizedTime())) << c.name;
        EXPECT_FALSE(std::isnan(rect->anchoredPosition.y)) << c.name;
        if (c.landsOnTheFirstFrame) {
            EXPECT_EQ(tween->NormalizedTime(), 1.0f) << c.name;
            EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{0, -600})) << c.name;
            // The way back has to work as well, which shows that the first slide left a usable
            // time behind.
            tween->Show();
            StepFrames(1);
            EXPECT_EQ(rect->anchoredPosition, engine::Vector2::Zero()) << c.name;
        } else {
            EXPECT_EQ(tween->NormalizedTime(), 0.0f) << c.name;
        }
        events.lines.clear();
    }
}

// A composite that lists a panel of its own and the composites named in `lists`.
class ComposeTest : public engine::testing::WorldFixture {
protected:
    struct Member {
        ComposeCanvasElementVisibilityController* compose;
        RectTransformTween* tween;
    };

    // Entry i of the argument holds the indices of the composites that composite i lists, and each
    // index must be below the size of the argument. A composite's own panel goes in first, ahead
    // of any other composite. The duration of 0 lets a single frame finish a slide.
    std::vector<Member> Ring(const std::vector<std::vector<int>>& lists) {
        std::vector<Member> members;
        for (size_t i = 0; i < lists.size(); ++i) {
            auto& object = Create("Compose" + std::to_string(i));
            auto& panel = Create("Panel" + std::to_string(i));
            auto& tween = panel.AddComponent<RectTransformTween>();
            tween.container = &panel.AddComponent<engine::RectTransform>();
            tween.hidePosition = {0, -100};
            tween.transitionDuration = 0;
            // Comes after the container and hide position are set, because it uses them to place
            // the panel. Every panel thus starts at time 1, and a later 0 proves that Show reached
            // it.
            tween.HideImmediately();
            auto& compose = object.AddComponent<ComposeCanvasElementVisibilityController>();
            compose.visibilityControllers.emplace_back(&panel);
            members.push_back({&compose, &tween});
        }
        // A second pass, because a composite may list one with a higher index, which would not
        // exist yet in the first.
        for (size_t i = 0; i < lists.size(); ++i)
            for (const int j : lists[i])
                members[i].compose->visibilityControllers.emplace_back(&members[static_cast<size_t>(j)].compose->Owner());
        return members;
    }

    // Matches on the wording of the message, so changing that text in the controller makes the
    // expected counts fail.
    size_t CycleErrors() const {
        size_t n = 0;
        for (const auto& r : log.Records()) n += r.message.find("the cycle is broken here") != std::string::npos;
        return n;
    }
};

// Every composite can be reached from the first one, so a single Show must bring all panels to
// time 0 although the walk is cut somewhere. In the last row the walk goes 0, 1, 2, 1: the entry
// point is not part of the cycle, so checking for a return to the start would not be enough.
TEST_F(ComposeTest, ACycleOfAnyLengthIsBrokenAndReportedOnceWhilePanelsStillMove) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> lists;
    };
    const Case cases[] = {
        {"lists itself", {{0}}},
        {"two list each other", {{1}, {0}}},
        {"a ring of three", {{1}, {2}, {0}}},
        {"a ring behind a composite outside it", {{1}, {2}, {1}}},
    };
    for (const Case& c : cases) {
        ResetWorld();
        // The count runs over the whole log, so records of the previous case have to go first.
        log.Clear();
        std::vector<Member> ring = Ring(c.lists);
        ComposeCanvasElementVisibilityController& first = *ring.front().compose;
        first.Show();
        StepFrames(1);
        for (const Member& m : ring) EXPECT_EQ(m.tween->NormalizedTime(), 0.0f) << c.name;
        // These calls meet the same cycle again, and the total must still be 1.
        first.Hide();
        first.HideImmediately();
        first.ShowImmediately();
        (void)first.GetOnEndShowEvent();
        EXPECT_EQ(CycleErrors(), 1u) << c.name;
    }
}

// Outer lists Inner in both scenes. In the ring Inner lists Outer back, and loading returns null
// with a problem that names the field. The tree differs just by that one entry, so the refusal
// cannot come from the rest of the data.
TEST_F(ComposeTest, DataWithPanelsListingEachOtherIsRefusedAndATreeLoads) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterUiTypes(types);
    RegisterTemplateUiTypes(types);
    const auto scene = [](const char* innerList) {
        // Doubled braces are fmt's escape for a literal brace; the one single pair receives the
        // inner list. The inserted text is not parsed again, so the lists passed in use plain
        // braces.
        return fmt::format(R"({{"kind": "scene", "objects": [
            {{"name": "Outer", "components": [{{"type": "ComposeCanvasElementVisibilityController",
                                               "visibilityControllers": [{{"object": "Inner"}}]}}]}},
            {{"name": "Inner", "components": [{{"type": "ComposeCanvasElementVisibilityController",
                                               "visibilityControllers": [{}]}}]}},
            {{"name": "Panel", "components": [{{"type": "RectTransform"}}, {{"type": "RectTransformTween"}}]}}]}})",
                           innerList);
    };
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("scenes/Ring.scene.json", scene(R"({"object": "Panel"}, {"object": "Outer"})"));
    files->Set("scenes/Tree.scene.json", scene(R"({"object": "Panel"})"));
    engine::AssetDatabase assets(std::move(files), types);

    std::vector<std::string> problems;
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Ring", &problems), nullptr);
    EXPECT_THAT(problems, testing::Contains(testing::HasSubstr("visibilityControllers")));
    // Emptied so that a failure message for the tree does not print the ring's problem.
    problems.clear();
    EXPECT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Tree", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
}

// The composite is entered a second time while its Show is still running, which must not be taken
// for a cycle. The nested Hide wins, so the panel ends at time 1 with no error logged.
TEST_F(ComposeTest, OutsideACycleAListenerMayCallBackIn) {
    std::vector<Member> members = Ring({{}});
    ComposeCanvasElementVisibilityController& compose = *members[0].compose;
    compose.ShowImmediately();
    int hides = 0;
    compose.GetOnStartHideEvent().Subscribe(engine::HandlerKey{&hides, 1}, [&] {
        // The nested Hide raises the start event once more, so the counter lets just the first
        // call through and stops the recursion.
        if (hides++ == 0) compose.Hide();  // a Show on a shown panel announces a start of hiding
    });
    compose.Show();
    StepFrames(1);
    EXPECT_EQ(members[0].tween->NormalizedTime(), 1.0f);
    EXPECT_EQ(CycleErrors(), 0u);
}



TEST_F(ComposeTest, DrivesEveryListedPanelAndReportsTheFirstOnesEvents) {
    auto& compose = Create("Compose").AddComponent<ComposeCanvasElementVisibilityController>();
    compose.HideImmediately();  // empty list: nothing happens
    std::vector<RectTransformTween*> tweens;
    for (const char* name : {"A", "B"}) {
        auto& panel = Create(name);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        auto& tween = panel.AddComponent<RectTransformTween>();
        tween.container = &rect;
        tween.hidePosition = {100, 0};
        tween.ShowImmediately();
        compose.visibilityControllers.emplace_back(&panel);
        tweens.push_back(&tween);
    }
    auto& bare = Create("Bare");
    // An object without a controller is tolerated in the list: the call below passes over it and
    // still hides both panels.
    compose.visibilityControllers.emplace_back(&bare);
    compose.HideImmediately();
    EXPECT_EQ(tweens[0]->NormalizedTime(), 1.0f);
    EXPECT_EQ(tweens[1]->NormalizedTime(), 1.0f);
    // Compares addresses: the composite hands out the first panel's own event, so a listener added
    // through it hears that panel and not the second.
    EXPECT_EQ(&compose.GetOnEndHideEvent(), &tweens[0]->GetOnEndHideEvent());
    engine::ComponentHooks::Edited(compose);  // drops the element without a controller
    EXPECT_EQ(compose.visibilityControllers.size(), 2u);
}

}  // namespace
}  // namespace Mirefold
