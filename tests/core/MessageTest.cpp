/*
 * Covers calling component operations by name, at once or after a delay. Fighter describes its
 * operations under string names, and each of them appends a line to gCalls, so a test can see
 * which component ran, with what argument and in what order. SendMessage and BroadcastMessage
 * return the number of receivers, Call returns whether the operation was accepted, and the error
 * log shows what was refused.
 */
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Outlives the single test, so the fixture empties it before each one; otherwise entries of an
// earlier test would show up in the next comparison.
std::vector<std::string> gCalls;

class Fighter : public Component {
    WHIRL_TYPE(Fighter, Component)

public:
    static void Describe(TypeBuilder<Fighter>& t) {
        // A pointer to a virtual member dispatches on the actual object, so this entry runs
        // Boss::Die when the target is a Boss.
        t.Operation("Die", &Fighter::Die);
        t.Operation("Fire", &Fighter::Fire);
        t.Operation("Boost", &Fighter::Boost);
        t.Operation("Say", &Fighter::Say);
        t.Operation("TriggerWinAnim", &Fighter::TriggerWinAnim);
    }
    std::string tagName = "f";
    virtual void Die() { gCalls.push_back(tagName + ":Die"); }
    void Fire(int arm) { gCalls.push_back(tagName + ":Fire" + std::to_string(arm)); }
    // Scaled by ten and cut to an integer to keep the text exact: 2.0 is written as "Boost20".
    void Boost(float by) { gCalls.push_back(tagName + ":Boost" + std::to_string(static_cast<int>(by * 10))); }
    void Say(const std::string& s) { gCalls.push_back(tagName + ":Say " + s); }
    void TriggerWinAnim() { gCalls.push_back(tagName + ":Win@" + std::to_string(GetTime().frameCount)); }
};

// Overrides a described operation without declaring it again: the message still
// reaches the override.
class Boss : public Fighter {
    WHIRL_TYPE(Boss, Fighter)

public:
    static void Describe(TypeBuilder<Boss>&) {}
    void Die() override { gCalls.push_back(tagName + ":BossDie"); }
};

class MessageTest : public WorldFixture {
protected:
    void SetUp() override { gCalls.clear(); }
};

TEST_F(MessageTest, BroadcastReachesTheObjectAndActiveDescendantsDepthFirst) {
    auto& root = Create("root");
    auto& arm = Create("arm", &root.GetTransform());
    auto& hidden = Create("hidden", &root.GetTransform());
    auto& hand = Create("hand", &arm.GetTransform());
    for (auto [o, n] : {std::pair{&root, "root"}, {&arm, "arm"}, {&hidden, "hidden"}, {&hand, "hand"}})
        o->AddComponent<Fighter>().tagName = n;
    root.AddComponent<Boss>().tagName = "boss";
    hidden.SetActive(false);
    // Five components know "Die", two of them on root. The one on the inactive object is left out,
    // which makes 4.
    EXPECT_EQ(root.BroadcastMessage("Die"), 4);
    EXPECT_THAT(gCalls, ElementsAre("root:Die", "boss:BossDie", "arm:Die", "hand:Die"));
}

TEST_F(MessageTest, DisabledComponentsStillReceiveMessages) {
    auto& f = Create().AddComponent<Fighter>();
    f.SetEnabled(false);
    EXPECT_EQ(f.Owner().SendMessage("Die"), 1);
}

TEST_F(MessageTest, ArgumentsAreCheckedAgainstTheOperation) {
    auto& f = Create().AddComponent<Fighter>();
    EXPECT_TRUE(f.Call("Fire", 1));
    EXPECT_TRUE(f.Call("Boost", 2));  // an int where a float is expected is fine
    EXPECT_TRUE(f.Call("Say", std::string("hi")));
    EXPECT_FALSE(f.Call("Fire", std::string("one")));
    EXPECT_FALSE(f.Call("Missing"));
    EXPECT_THAT(gCalls, ElementsAre("f:Fire1", "f:Boost20", "f:Say hi"));
    // One error for the string given to Fire and one for the unknown name; the accepted int for
    // Boost logs none.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(MessageTest, AnObjectsOwnSetActiveIsANamedOperation) {
    SceneObject& object = Create("panel");
    const OperationDescription* op = SceneObject::StaticType().FindOperation("SetActive");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(CallOperation(object, *op, OperationArgument{false}));
    EXPECT_FALSE(object.IsActiveSelf());
    EXPECT_FALSE(CallOperation(object, *op, OperationArgument{3}));  // not a bool
    EXPECT_TRUE(CallOperation(object, *op, OperationArgument{true}));
    EXPECT_TRUE(object.IsActiveInHierarchy());
}

TEST_F(MessageTest, AMessageWithNoReceiverLogsAnError) {
    auto& o = Create("lonely");
    // The object does have a component, but none with a "Dance" operation, so it still counts as
    // having no receiver.
    o.AddComponent<Fighter>();
    EXPECT_EQ(o.SendMessage("Dance"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "message 'Dance' sent to 'lonely' has no receiver"));
}

TEST_F(MessageTest, DelayedCallRunsWhenItsTimeHasCome) {
    auto& f = Create().AddComponent<Fighter>();
    f.Invoke("TriggerWinAnim", 0.05f);  // three frames of 1/60 s
    EXPECT_TRUE(f.IsInvoking("TriggerWinAnim"));
    // Two frames more than needed, so a call that came late or repeated would show as well. The
    // entry holds the frame number, 3.
    StepFrames(5);
    EXPECT_THAT(gCalls, ElementsAre("f:Win@3"));
    EXPECT_FALSE(f.IsInvoking("TriggerWinAnim"));
}

TEST_F(MessageTest, DelayedCallsAreCancelledByDestructionAndByCancel) {
    auto& doomed = Create().AddComponent<Fighter>();
    auto& cancelled = Create().AddComponent<Fighter>();
    doomed.Invoke("TriggerWinAnim", 0.1f);
    cancelled.Invoke("TriggerWinAnim", 0.1f);
    cancelled.CancelInvoke("TriggerWinAnim");
    GetWorld().Destroy(doomed.Owner());
    // Both calls would be due after six frames, so twenty leave ample room. The cancelled fighter
    // stays alive, so its silence is due to CancelInvoke alone.
    StepFrames(20);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(MessageTest, InvokingAnUnknownOperationIsReported) {
    auto& f = Create().AddComponent<Fighter>();
    f.Invoke("Nope", 0);
    // No frame has been stepped: the unknown name is turned down by Invoke itself, not when the
    // call falls due.
    EXPECT_FALSE(f.IsInvoking("Nope"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no operation 'Nope'"));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Every component answers "SetEnabled", so data can switch any of them on and off.
TEST_F(MessageTest, EveryComponentCanBeSwitchedByName) {
    auto& f = Create().AddComponent<Fighter>();
    EXPECT_TRUE(f.Call("SetEnabled", false));
    EXPECT_FALSE(f.IsEnabled());
    // Works only because a disabled component can still be called by name; otherwise it could
    // never be switched back on this way.
    EXPECT_TRUE(f.Call("SetEnabled", true));
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_FALSE(f.Call("SetEnabled", 1)) << "an int is not a switch";
}

}  // namespace
}  // namespace engine::testing
