/*
 * Pins down when components get their hooks and when objects cease to exist. Recorders write
 * "label:hook" entries into one journal, and each test changes activity, enabling, time or
 * ownership, steps frames and compares the whole sequence, so an extra hook fails as surely as a
 * missing one. Tests often clear the journal after setup to leave creation hooks out of the
 * comparison. Frame lengths matter: unused time carries over towards the next 0.02 s physics step,
 * so many tests use 0.001 s frames to keep PhysicsStep out of the list.
 */
#include "HookRecorder.hpp"
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public WorldFixture {
protected:
    // Shared by the recorders of a test, so hooks of different components appear in their true
    // relative order.
    Journal journal;
};

TEST_F(LifecycleTest, CreationRunsCreateAndEnableInsideTheCallAndStartBeforeTheFirstUpdate) {
    auto& object = Create();
    AddRecorder(object, journal, "a");
    EXPECT_THAT(journal, ElementsAre("a:Create", "a:Enabled"));
    journal.clear();

    // 1/60 s frames with a 0.02 s physics step: the first frame has no step yet.
    StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("a:Start", "a:Update", "a:AfterUpdate"));
    journal.clear();
    // The carried 0.0167 s plus another 0.0167 s makes 0.0333 s, enough for one step, and the step
    // runs ahead of Update. Start does not come again.
    StepFrames(1);
    EXPECT_THAT(journal, ElementsAre("a:PhysicsStep", "a:Update", "a:AfterUpdate"));
}

TEST_F(LifecycleTest, StartComesBeforeTheFirstPhysicsStepWhenThatIsFirst) {
    auto& object = Create();
    AddRecorder(object, journal, "a");
    journal.clear();
    // 0.05 s holds two steps of 0.02 s, with 0.01 s left over.
    StepFrames(1, 0.05f);  // two physics steps fall into this frame
    EXPECT_THAT(journal, ElementsAre("a:Start", "a:PhysicsStep", "a:PhysicsStep", "a:Update", "a:AfterUpdate"));
}

TEST_F(LifecycleTest, PerFrameHooksFollowCreationOrder) {
    auto& first = Create("first");
    auto& second = Create("second");
    // The recorders are added in the opposite order to their objects. The expected "b" before "a"
    // shows that the order in which components were made counts, not that of the objects.
    AddRecorder(second, journal, "b");
    AddRecorder(first, journal, "a");
    StepFrames(1);
    journal.clear();
    // 0.0167 s from the frame before plus 0.001 s is 0.0177 s, still short of a step. A second
    // default frame would reach 0.0333 s and add PhysicsStep entries.
    StepFrames(1, 0.001f);  // no physics step
    EXPECT_THAT(journal, ElementsAre("b:Update", "a:Update", "b:AfterUpdate", "a:AfterUpdate"));
}

TEST_F(LifecycleTest, ComponentCreatedDuringAnUpdateStartsBeforeItsFirstUpdateNextFrame) {
    auto& spawner = AddRecorder(Create("spawner"), journal, "s");
    spawner.onUpdate = [&](HookRecorder& self) {
        AddRecorder(self.GetWorld().CreateObject("child"), journal, "c");
        self.onUpdate = nullptr;
    };
    StepFrames(1, 0.001f);
    // The child is created and enabled in the middle of the spawner's Update, but it gets neither
    // Start nor AfterUpdate in this frame. Its first Start comes at the head of the next one,
    // ahead of every Update.
    EXPECT_THAT(journal, ElementsAre("s:Create", "s:Enabled", "s:Start", "s:Update", "c:Create", "c:Enabled",
                                     "s:AfterUpdate"));
    journal.clear();
    StepFrames(1, 0.001f);
    EXPECT_THAT(journal, ElementsAre("c:Start", "s:Update", "c:Update", "s:AfterUpdate", "c:AfterUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationUntilFirstActivation) {
    auto& object = Create();
    // Must come before the recorder is added; on an active object Create and Enabled would already
    // have run by the time AddRecorder returns.
    object.SetActive(false);
    auto& r = AddRecorder(object, journal, "a");
    EXPECT_THAT(journal, IsEmpty());
    StepFrames(2);
    EXPECT_THAT(journal, IsEmpty());
    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("a:Create", "a:Enabled"));
    journal.clear();
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("a:Disabled", "a:Enabled"));  // created only once
    EXPECT_TRUE(r.IsActiveAndEnabled());
}

TEST_F(LifecycleTest, ParentActivityGovernsChildren) {
    auto& parent = Create("parent");
    auto& child = Create("child", &parent.GetTransform());
    AddRecorder(child, journal, "c");
    journal.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    // The child's own flag stays set while the parent is off, which is why reactivating the parent
    // alone brings the child back.
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_THAT(journal, ElementsAre("c:Disabled"));
    journal.clear();
    StepFrames(1);
    EXPECT_THAT(journal, IsEmpty());  // no per-frame hooks on inactive objects
    parent.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("c:Enabled"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoPerFrameHooksAndStartsWhenEnabled) {
    auto& object = Create();
    auto& r = AddRecorder(object, journal, "a");
    // Switched off before any frame has run, so Start is still owed and comes only after the
    // component is enabled again.
    r.SetEnabled(false);
    journal.clear();
    StepFrames(2);
    EXPECT_THAT(journal, IsEmpty());
    r.SetEnabled(true);
    StepFrames(1, 0.001f);
    EXPECT_THAT(journal, ElementsAre("a:Enabled", "a:Start", "a:Update", "a:AfterUpdate"));
}

TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrameWithDisableThenDestroy) {
    auto& parent = Create("parent");
    auto& child = Create("child", &parent.GetTransform());
    AddRecorder(parent, journal, "p");
    auto& c = AddRecorder(child, journal, "c");
    // A component that is already disabled must not be told so again on destruction, so "c" later
    // gets Destroyed without Disabled.
    c.SetEnabled(false);
    StepFrames(1);
    journal.clear();

    // These handles are what may be tested after the frame. The plain references parent, child and
    // c no longer refer to live objects by then.
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<HookRecorder> childComponent(c);
    GetWorld().Destroy(parent);
    EXPECT_TRUE(parentRef);  // alive and usable until the frame ends
    EXPECT_TRUE(parent.IsDestroyPending());
    StepFrames(1, 0.001f);
    // The parent still updates in the frame of its destruction; the disabled child
    // gets no disable hook.
    EXPECT_THAT(journal, ElementsAre("p:Update", "p:AfterUpdate", "p:Disabled", "p:Destroyed", "c:Destroyed"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childComponent);
}

TEST_F(LifecycleTest, ReferenceEmptiesExactlyAtTheEndOfTheFrameInWhichTheDelayRunsOut) {
    auto& object = Create();
    Ref<SceneObject> ref(object);
    // Six frames of 1/60 s add up to 0.1 s, so the reference must hold through frame five and be
    // empty after frame six.
    GetWorld().Destroy(object, 0.1f);  // six frames of 1/60 s
    for (int frame = 1; frame <= 5; ++frame) {
        StepFrames(1);
        EXPECT_TRUE(ref) << "frame " << frame;
    }
    StepFrames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto& object = Create();
    auto& r = AddRecorder(object, journal, "a");
    Ref<HookRecorder> ref(r);
    GetWorld().Destroy(r);
    StepFrames(1, 0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.GetComponent<HookRecorder>(), nullptr);
    EXPECT_TRUE(object.Components().empty());
}

TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateStillFinishesTheFrameSafely) {
    auto& a = AddRecorder(Create("a"), journal, "a");
    auto& b = AddRecorder(Create("b"), journal, "b");
    // DestroyImmediate does not wait for the end of the frame: b's Disabled and Destroyed run
    // inside a's Update. Although b has already started, it gets no Update or AfterUpdate
    // afterwards.
    a.onUpdate = [&](HookRecorder& self) { self.GetWorld().DestroyImmediate(b.Owner()); };
    StepFrames(1, 0.001f);
    EXPECT_THAT(journal, ElementsAre("a:Create", "a:Enabled", "b:Create", "b:Enabled", "a:Start", "b:Start",
                                     "a:Update", "b:Disabled", "b:Destroyed", "a:AfterUpdate"));
}

TEST_F(LifecycleTest, CreationBatchHoldsHooksUntilTheTreeIsComplete) {
    auto& root = Create("root");
    {
        // The inner scope matters, because the held hooks run when the batch is destroyed. Journal
        // and label have to be set before that, or the entries would be lost or carry the default
        // label.
        World::CreationBatch batch(GetWorld());
        auto& r1 = root.AddComponent<HookRecorder>();
        r1.journal = &journal;
        r1.label = "root";
        auto& child = Create("child", &root.GetTransform());
        auto& r2 = child.AddComponent<HookRecorder>();
        r2.journal = &journal;
        r2.label = "child";
        EXPECT_THAT(journal, IsEmpty());
    }
    EXPECT_THAT(journal, ElementsAre("root:Create", "root:Enabled", "child:Create", "child:Enabled"));
}

TEST_F(LifecycleTest, SurvivorsKeepTheirObjectsWhenTheMainSceneIsReplaced) {
    auto& keeper = Create("keeper");
    auto& goner = Create("goner");
    GetWorld().MarkSurvivesSceneLoads(keeper);
    Ref<SceneObject> keep(keeper), gone(goner);
    GetWorld().LoadNewMainScene("Next");
    StepFrames(1);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    EXPECT_EQ(GetWorld().FindObject("keeper"), &keeper);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsButNotUpdates) {
    auto& r = AddRecorder(Create(), journal, "a");
    StepFrames(1);
    // The first frame left 0.0167 s towards a physics step. At scale zero nothing is added to it,
    // so no number of frames reaches 0.02 s, while Update goes on with a delta of 0.
    GetWorld().SetTimeScale(0);
    journal.clear();
    StepFrames(3);
    EXPECT_THAT(journal, ElementsAre("a:Update", "a:AfterUpdate", "a:Update", "a:AfterUpdate", "a:Update",
                                     "a:AfterUpdate"));
    EXPECT_EQ(r.DeltaTime(), 0.0f);
}

TEST_F(LifecycleTest, FrameDeltaIsClampedToAThirdOfASecond) {
    StepFrames(1, 5.0f);
    EXPECT_FLOAT_EQ(GetWorld().GetTime().deltaTime, 1.0f / 3.0f);
    // The clock advances by the clamped delta too, not by the 5 s passed in.
    EXPECT_NEAR(GetWorld().GetTime().time, 1.0 / 3.0, 1e-6);
}

TEST_F(LifecycleTest, LookupsFollowTheHierarchy) {
    auto& root = Create("root");
    auto& mid = Create("mid", &root.GetTransform());
    auto& leaf = Create("leaf", &mid.GetTransform());
    auto& atRoot = AddRecorder(root, journal, "root");
    auto& atLeaf = AddRecorder(leaf, journal, "leaf");
    EXPECT_EQ(leaf.GetComponentInParent<HookRecorder>(), &atLeaf);
    // The upward search begins at the object itself: leaf finds its own recorder, while mid has
    // none and goes on to root.
    EXPECT_EQ(mid.GetComponentInParent<HookRecorder>(), &atRoot);
    EXPECT_EQ(mid.GetComponentInChildren<HookRecorder>(), &atLeaf);
    leaf.SetActive(false);
    EXPECT_EQ(mid.GetComponentInChildren<HookRecorder>(), nullptr);
    // Passing true includes inactive objects, which the search otherwise passes over.
    EXPECT_EQ(mid.GetComponentInChildren<HookRecorder>(true), &atLeaf);
    EXPECT_EQ(root.GetComponentsInChildren<HookRecorder>().size(), 1u);
    EXPECT_EQ(GetWorld().FindObjectOfType<HookRecorder>(), &atRoot);
    root.SetActive(false);
    EXPECT_EQ(GetWorld().FindObjectOfType<HookRecorder>(), nullptr);
    // Lookup by path still finds leaf although both it and root are inactive, unlike the lookup by
    // type above.
    EXPECT_EQ(GetWorld().FindObject("root/mid/leaf"), &leaf);
}

}  // namespace
}  // namespace engine::testing
