#include "physics/PhysicsFixture.hpp"
#include "template/behaviour/BehaviourTypes.hpp"
#include "template/behaviour/ColliderEvent.hpp"
#include "template/behaviour/ContactTagFilter.hpp"
#include "template/behaviour/TriggerEvent.hpp"

#include "engine/data/Data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Collider;
using engine::Collision;
using engine::SceneObject;
using engine::Vector3;
using Strings = std::vector<std::string>;

struct TagCase {
    const char* name;
    Strings include;
    Strings exclude;
    const char* tag;
    bool accepted;
};

class ContactTagFilterTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(ContactTagFilterTest, IncludeThenExclude) {
    const TagCase& c = GetParam();
    EXPECT_EQ(Mirefold::AcceptsContactTag(c.include, c.exclude, c.tag), c.accepted);
}

// An empty include list accepts every tag, otherwise the tag must be in it, compared exactly. The
// exclude list is applied afterwards, so a tag in both lists is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactTagFilterTest,
    ::testing::Values(TagCase{"NoFiltersTakeAll", {}, {}, "Anything", true},
                      TagCase{"IncludedTag", {"Player", "Enemy"}, {}, "Enemy", true},
                      TagCase{"TagNotIncluded", {"Player"}, {}, "Enemy", false},
                      TagCase{"ExcludedTag", {}, {"Enemy"}, "Enemy", false},
                      TagCase{"OtherThanExcluded", {}, {"Enemy"}, "Player", true},
                      TagCase{"InBothIsRefused", {"Enemy"}, {"Enemy"}, "Enemy", false},
                      TagCase{"CaseMatters", {"enemy"}, {}, "Enemy", false}),
    [](const auto& param) { return std::string(param.param.name); });

class ContactRelayTest : public engine::testing::PhysicsFixture {
protected:
    // A mover with a 1 m box, placed at x and tagged.
    SceneObject& Mover(const std::string& name, const std::string& tag, float x) {
        SceneObject& o = At(name, {x, 0, 0});
        o.SetTag(tag);
        Box(o);
        return o;
    }
    static Strings Names(const std::vector<engine::Ref<Collider>>& list) {
        Strings names;
        // A reference to a destroyed collider tests as false, so it has to be checked before its
        // owner is asked for a name.
        for (const auto& c : list) names.push_back(c ? c->Owner().Name() : "<gone>");
        return names;
    }
};

TEST_F(ContactRelayTest, TriggerListsAcceptedEntriesBeforeRaisingAndDropsThemOnExit) {
    SceneObject& zone = At("Zone", {});
    Box(zone, {2, 2, 2}, true);
    auto& relay = zone.AddComponent<TriggerEvent>();
    relay.TagFilterExclude = {"Ghost"};
    Strings seen;
    // Both handlers note the size of the list at the moment they are called, which is how the test
    // sees whether the list changes before or after the event.
    relay.OnTriggerEnteredEvent.Add(engine::HandlerKey{&seen}, [&](Collider& c) {
        seen.push_back("enter " + c.Owner().Name() + " listed " + std::to_string(relay.GetEnteredObjects().size()));
    });
    relay.OnTriggerExitedEvent.Add(engine::HandlerKey{&seen}, [&](Collider& c) {
        seen.push_back("exit " + c.Owner().Name() + " listed " + std::to_string(relay.GetEnteredObjects().size()));
    });
    int stays = 0;
    relay.OnTriggerStayEvent.Add(engine::HandlerKey{&stays}, [&](Collider&) { ++stays; });

    SceneObject& a = Mover("A", "Player", 0.5f);
    // The ghost overlaps the zone as well, so its absence from the list and from the notes is due
    // to the exclude filter.
    Mover("Ghost", "Ghost", -0.5f);
    StepPhysics();
    EXPECT_EQ(Names(relay.GetEnteredObjects()), (Strings{"A"}));
    // The step of entry raises no stay, and these two raise one each for A alone; a ghost let
    // through would add to the count.
    StepPhysics(2);
    EXPECT_EQ(stays, 2);
    a.GetTransform().SetPosition({10, 0, 0});
    StepPhysics();
    // A size of 1 on entering and 0 on leaving means the list is already up to date when the
    // handlers run.
    EXPECT_EQ(seen, (Strings{"enter A listed 1", "exit A listed 0"}));
    EXPECT_TRUE(relay.GetEnteredObjects().empty());
}

// The first of two entries leaves while the later one stays: its own entry goes, and its
// exit is reported.
TEST_F(ContactRelayTest, TheExitOfAnOlderEntryIsReportedAndTakesOnlyThatEntryOut) {
    SceneObject& zone = At("Zone", {});
    Box(zone, {2, 2, 2}, true);
    auto& relay = zone.AddComponent<TriggerEvent>();
    Strings exits;
    relay.OnTriggerExitedEvent.Add(engine::HandlerKey{&exits}, [&](Collider& c) {
        exits.push_back(c.Owner().Name() + " leaves " + ::testing::PrintToString(Names(relay.GetEnteredObjects())));
    });
    SceneObject& first = Mover("First", "Untagged", 0.5f);
    StepPhysics();
    Mover("Second", "Untagged", -0.5f);
    StepPhysics();
    ASSERT_EQ(Names(relay.GetEnteredObjects()), (Strings{"First", "Second"}));
    first.GetTransform().SetPosition({10, 0, 0});
    StepPhysics();
    EXPECT_EQ(exits, (Strings{"First leaves { \"Second\" }"}));
    EXPECT_EQ(Names(relay.GetEnteredObjects()), (Strings{"Second"}));
}

TEST_F(ContactRelayTest, ADestroyedColliderStaysListedAsEmpty) {
    SceneObject& zone = At("Zone", {});
    Box(zone, {2, 2, 2}, true);
    auto& relay = zone.AddComponent<TriggerEvent>();
    SceneObject& a = Mover("A", "Untagged", 0);
    StepPhysics();
    // Destruction does not take the entry out of the list: it keeps its place and turns empty, so
    // whoever walks the list has to check each reference.
    GetWorld().Destroy(a);
    StepPhysics(2);
    EXPECT_EQ(Names(relay.GetEnteredObjects()), (Strings{"<gone>"}));
}

TEST_F(ContactRelayTest, ASubscriberAddedDuringARaiseIsCalledFromTheNextOne) {
    SceneObject& zone = At("Zone", {});
    Box(zone, {2, 2, 2}, true);
    auto& relay = zone.AddComponent<TriggerEvent>();
    int late = 0;
    bool added = false;
    relay.OnTriggerStayEvent.Add(engine::HandlerKey{&added}, [&](Collider&) {
        // Without this guard every further stay would add the inner handler again, and the final
        // count could no longer be relied on.
        if (added) return;
        added = true;
        relay.OnTriggerStayEvent.Add(engine::HandlerKey{&late}, [&](Collider&) { ++late; });
    });
    Mover("A", "Untagged", 0);
    StepPhysics(2);  // enter, then the first stay adds the late one
    EXPECT_EQ(late, 0);
    // One more step raises one more stay, and now the late handler is part of it.
    StepPhysics();
    EXPECT_EQ(late, 1);
}

TEST_F(ContactRelayTest, CollisionsFilterByTheBodysObjectAndEndTakesTheEntryOut) {
    SceneObject& floor = Floor();
    auto& relay = floor.AddComponent<ColliderEvent>();
    relay.TagFilter = {"Crate"};
    int began = 0, ended = 0;
    relay.OnColliderEnteredEvent.Add(engine::HandlerKey{&began}, [&](const Collision&) {
        // The new contact is already listed when the begin event is raised; the end handler below
        // checks that it is already gone.
        EXPECT_EQ(relay.GetEnteredObjects().size(), 1u);
        ++began;
    });
    relay.OnColliderExitedEvent.Add(engine::HandlerKey{&ended}, [&](const Collision&) {
        EXPECT_TRUE(relay.GetEnteredObjects().empty());
        ++ended;
    });

    // The body's object carries the tag; its collider sits on an untagged child.
    SceneObject& crate = At("Crate", {0, 0.6f, 0});
    crate.SetTag("Crate");
    auto& body = Body(crate);
    SceneObject& shape = At("Shape", {0, 0.6f, 0}, &crate.GetTransform());
    Box(shape);
    // The stone also drops onto the floor but has no matching tag, so it must not raise the count
    // of begun contacts above one.
    SceneObject& stone = At("Stone", {5, 0.6f, 0});
    Body(stone);
    Box(stone);

    // A 1 m box centred at 0.6 has its underside at 0.1, so both bodies first have a short way to
    // fall.
    StepPhysics(10);
    ASSERT_EQ(began, 1);
    ASSERT_EQ(relay.GetEnteredObjects().size(), 1u);
    // The entry names the body on the parent object although the touching collider belongs to the
    // child.
    EXPECT_EQ(relay.GetEnteredObjects()[0].rigidBody.Get(), &body);

    // With gravity off and the velocity cleared, the lifted crate stays at height 5 and cannot
    // drop back to begin a second contact.
    body.SetUseGravity(false);
    crate.GetTransform().SetPosition({0, 5, 0});
    body.SetVelocity({0, 0, 0});
    StepPhysics(2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(relay.GetEnteredObjects().empty());
}

TEST_F(ContactRelayTest, FiltersComeFromDataAndAMistypedOneIsRefusedByName) {
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterPhysicsTypes(types);
    Mirefold::RegisterBehaviourTypes(types);
    // The filter is inserted as raw JSON text: a list of tags in the good scene, and a bare
    // number, which is not a list, in the bad one.
    const auto scene = [](const char* filter) {
        return std::string(R"({"kind": "scene", "objects": [{"name": "Zone", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "TriggerEvent", "TagFilter": )") +
               filter + R"(, "TagFilterExclude": ["Ghost"]}]}]})";
    };
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    files->Set("scenes/Good.scene.json", scene(R"(["Player"])"));
    files->Set("scenes/Bad.scene.json", scene("5"));
    engine::AssetDatabase assets(std::move(files), types);

    std::vector<std::string> problems;
    EXPECT_EQ(engine::LoadScene(GetWorld(), assets, "scenes/Bad", &problems), nullptr);
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr("TagFilter")));
    problems.clear();
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Good", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    SceneObject* zone = GetWorld().FindObject("Zone");
    ASSERT_NE(zone, nullptr);
    auto* relay = zone->GetComponent<TriggerEvent>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->TagFilter, (Strings{"Player"}));
    EXPECT_EQ(relay->TagFilterExclude, (Strings{"Ghost"}));
    // Both boxes overlap the zone and differ only in their tags, so the list below shows that the
    // loaded include filter is really in force.
    Mover("P", "Player", 0);
    Mover("E", "Enemy", 0.2f);
    StepPhysics();
    EXPECT_EQ(Names(relay->GetEnteredObjects()), (Strings{"P"}));
}

}  // namespace
