/*
 * Checks the order, removal rules and lifetime handling of Event. Each test adds handlers, either
 * as an object with a member function or as a callable under a HandlerKey, then raises the event
 * and compares what was called. Listeners write into one shared list, so the order across objects
 * is visible, while the world test counts hits on components that the world can destroy.
 */
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void OnRaised(int v) { out->push_back(name + std::to_string(v)); }
    void Other(int v) { out->push_back(name + "-other" + std::to_string(v)); }
};

class Subscriber : public Component {
    WHIRL_TYPE(Subscriber, Component)

public:
    static void Describe(TypeBuilder<Subscriber>&) {}
    int hits = 0;
    void Hit() { ++hits; }
};

TEST(EventTest, RaisesInOrderOfAddition) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Event<int> e;
    e.Add(&a, &Listener::OnRaised);
    e.Add(&b, &Listener::OnRaised);
    e.Add(&a, &Listener::Other);
    e.Raise(1);
    EXPECT_THAT(out, ElementsAre("a1", "b1", "a-other1"));
}

// The list is a, b, a. Dropping the last a leaves "a2", "b2"; dropping the first would give "b2",
// "a2".
TEST(EventTest, RemovingTakesOutTheLastEqualHandlerAndIgnoresMissingOnes) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    Event<int> e;
    e.Add(&a, &Listener::OnRaised);
    e.Add(&b, &Listener::OnRaised);
    e.Add(&a, &Listener::OnRaised);
    e.Remove(&a, &Listener::OnRaised);
    e.Remove(&b, &Listener::Other);  // never added: nothing happens
    e.Raise(2);
    EXPECT_THAT(out, ElementsAre("a2", "b2"));
}

TEST(EventTest, RaiseWorksOnTheListAsItWasWhenRaisingBegan) {
    std::vector<std::string> out;
    Listener late{&out, "late"};
    Event<int> e;
    Listener b{&out, "b"};
    e.Add(HandlerKey{&out, 1}, [&](int v) {
        out.push_back("adder" + std::to_string(v));
        e.Add(&late, &Listener::OnRaised);
        e.Remove(&b, &Listener::OnRaised);
    });
    e.Add(&b, &Listener::OnRaised);
    e.Raise(1);
    EXPECT_THAT(out, ElementsAre("adder1", "b1"));  // removed during the raise, still called
    out.clear();
    // Left in place, the adder would run again and put "adder2" ahead of "late2".
    e.Remove(HandlerKey{&out, 1});
    e.Raise(2);
    EXPECT_THAT(out, ElementsAre("late2"));
}

TEST(EventTest, KeyedHandlersAreRemovedByKey) {
    int calls = 0;
    Event<> e;
    e.Add(HandlerKey{&calls, 7}, [&] { ++calls; });
    e.Add(HandlerKey{&calls, 8}, [&] { calls += 10; });
    e.Remove(HandlerKey{&calls, 7});
    e.Raise();
    // Only key 8 is left, adding 10; both handlers together would give 11.
    EXPECT_EQ(calls, 10);
}

class EventWorldTest : public WorldFixture {};

TEST_F(EventWorldTest, HandlersOfDestroyedTargetsAreSkipped) {
    auto& s = Create().AddComponent<Subscriber>();
    auto& keep = Create().AddComponent<Subscriber>();
    Event<> e;
    e.Add(&s, &Subscriber::Hit);
    e.Add(&keep, &Subscriber::Hit);
    GetWorld().Destroy(s.Owner());
    // Destroy takes effect at the end of a frame. From here on s is gone, so only keep may be
    // read.
    StepFrames(1);
    e.Raise();
    EXPECT_EQ(keep.hits, 1);
}

}  // namespace
}  // namespace engine::testing
