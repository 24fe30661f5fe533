/*
 * Checks what a caller gets back when a component's creation hook destroys the component, its
 * object or its parent, and how long the memory lasts after an immediate destroy. SelfRemover's
 * OnCreate forwards to a static function which a test sets beforehand, so the destruction happens
 * inside the call that adds the component. Ref handles tell whether a target still counts as
 * alive, while plain references and a recorder's journal show what stays readable and which hooks
 * ran.
 */
#include "HookRecorder.hpp"
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

#include <functional>

namespace engine::testing {
namespace {

// A component whose creation hook may take itself, its object or an ancestor away
// again, as a duplicate singleton does.
class SelfRemover : public Component {
    WHIRL_TYPE(SelfRemover, Component)

public:
    static void Describe(TypeBuilder<SelfRemover>&) {}
    // Static because creation runs inside the add call, before a test has an instance to set up.
    // It is therefore shared between tests, and the fixture's destructor clears it.
    static inline std::function<void(SelfRemover&)> onCreate;
    int payload = 7;

protected:
    void OnCreate() override {
        // The "keeps itself" row leaves the function empty, and calling an empty std::function
        // would throw.
        if (onCreate) onCreate(*this);
    }
};

class SelfDestroyingCreationTest : public WorldFixture {
protected:
    ~SelfDestroyingCreationTest() override { SelfRemover::onCreate = nullptr; }
};

TEST_F(SelfDestroyingCreationTest, TheTestableFormIsEmptyWhenCreationRemovedWhatItMade) {
    struct Case {
        const char* what;
        std::function<void(SelfRemover&)> onCreate;
        // Checked twice: on the Ref straight after the call and on the component lookup a frame
        // later. The "marks" rows expect false at once, so a component whose object is only due
        // for destruction already counts as gone.
        bool survives;
        bool objectSurvivesTheFrame;
    };
    const Case cases[] = {
        {"keeps itself", {}, true, true},
        {"destroys its object at once", [](SelfRemover& c) { c.GetWorld().DestroyImmediate(c.Owner()); }, false, false},
        {"destroys itself at once", [](SelfRemover& c) { c.GetWorld().DestroyImmediate(c); }, false, true},
        {"destroys its parent at once",
         [](SelfRemover& c) { c.GetWorld().DestroyImmediate(c.GetTransform().Parent()->Owner()); }, false, false},
        {"marks its object", [](SelfRemover& c) { c.GetWorld().Destroy(c.Owner()); }, false, false},
        {"marks its parent", [](SelfRemover& c) { c.GetWorld().Destroy(c.GetTransform().Parent()->Owner()); }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held through Ref because some rows destroy the parent or child, and the checks below
        // must be able to ask whether they still exist.
        Ref<SceneObject> parent = Create("parent");
        Ref<SceneObject> child = Create("child", &parent->GetTransform());
        SelfRemover::onCreate = c.onCreate;
        Ref<SelfRemover> made = child->TryAddComponent<SelfRemover>();
        EXPECT_EQ(static_cast<bool>(made), c.survives);
        StepFrames(1);
        EXPECT_EQ(static_cast<bool>(child), c.objectSurvivesTheFrame);
        EXPECT_EQ(static_cast<bool>(child) && child->GetComponent<SelfRemover>() != nullptr, c.survives);
        // Rows that leave the parent alive are tidied here, so each row starts with its own pair
        // only.
        if (parent) GetWorld().DestroyImmediate(*parent);
    }
}

TEST_F(SelfDestroyingCreationTest, ThePlainFormHandsBackATornDownComponentThatIsStillInMemory) {
    Journal journal;
    SceneObject& object = Create("duplicate");
    AddRecorder(object, journal, "sibling");
    journal.clear();
    SelfRemover::onCreate = [](SelfRemover& c) { c.GetWorld().DestroyImmediate(c.Owner()); };
    Ref<SceneObject> ref = object;

    // This form returns a plain reference, which cannot be empty, so the component and its owner
    // have to stay in memory until the frame ends. After StepFrames below, neither reference may
    // be used; the test looks the object up by name instead.
    SelfRemover& made = object.AddComponent<SelfRemover>();
    // Torn down inside the call: the sibling's hooks ran and every reference is empty.
    EXPECT_THAT(journal, ::testing::ElementsAre("sibling:Disabled", "sibling:Destroyed"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Ref<SelfRemover>(made));
    // ...but the memory waits for the end of the frame (the sanitizers watch this).
    EXPECT_TRUE(made.IsDestroyPending());
    EXPECT_EQ(made.payload, 7);
    EXPECT_EQ(made.Owner().Name(), "duplicate");
    StepFrames(1);
    EXPECT_EQ(GetWorld().FindObject("duplicate"), nullptr);
}

TEST_F(SelfDestroyingCreationTest, AnImmediateDestroyOutsideEngineCallsStillFreesAtOnce) {
    SceneObject& object = Create("tool");
    Ref<SceneObject> ref = object;
    GetWorld().DestroyImmediate(object);
    EXPECT_FALSE(ref);
    // No frame has been stepped: with no engine call in progress the object has left the scene by
    // the time DestroyImmediate returns.
    EXPECT_EQ(GetWorld().MainScene().RootCount(), 0);
}

TEST_F(SelfDestroyingCreationTest, AnImmediateDestroyFromAnUpdateKeepsTheCallerAliveUntilTheFrameEnds) {
    Journal journal;
    SceneObject& object = Create("self");
    HookRecorder& r = AddRecorder(object, journal, "a");
    int payloadAfter = 0;
    r.onUpdate = [&payloadAfter](HookRecorder& self) {
        self.GetWorld().DestroyImmediate(self.Owner());
        // The label is "a", so this stores 1; the initial 0 would mean the code after the destroy
        // never ran.
        payloadAfter = static_cast<int>(self.label.size());  // still readable here
    };
    journal.clear();
    StepFrames(1);
    EXPECT_EQ(payloadAfter, 1);
    EXPECT_THAT(journal, ::testing::ElementsAre("a:Start", "a:Update", "a:Disabled", "a:Destroyed"));
    EXPECT_EQ(GetWorld().MainScene().RootCount(), 0);
}

}  // namespace
}  // namespace engine::testing
