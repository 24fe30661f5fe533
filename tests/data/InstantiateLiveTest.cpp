// Cloning live object trees: described fields copied, references into the tree redirected
// to the clones (also inside lists and records), references out of it kept, run-time
// fields at their defaults, and hooks once the whole clone exists.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// The tree combines targets inside it, outside it and null with references held directly, in lists
// and in records, so that a single clone exercises the combinations.
class InstantiateLiveTest : public DataFixture {
protected:
    // Root (Everything) with children Head (Health) and Arm (HookProbe), and an outside
    // object Other (Health).
    void SetUp() override {
        root = &Create("Root");
        head = &Create("Head", &root->GetTransform());
        arm = &Create("Arm", &root->GetTransform());
        other = &Create("Other");
        everything = &root->AddComponent<Everything>();
        headHealth = &head->AddComponent<Health>();
        otherHealth = &other->AddComponent<Health>();
        probe = &arm->AddComponent<HookProbe>();
        headHealth->hitPoints = 42;
        headHealth->target = otherHealth;
        probe->partner = nullptr;
        probe->sibling = head;
        // Assigning the member runs no hook, so the original's derived value does not follow. The
        // 200 that a clone shows must come from the clone's own OnEdited.
        probe->multiplier = 2;

        everything->label = "root";
        everything->object = head;
        everything->transform = Ref<Transform>(&arm->GetTransform());
        everything->health = headHealth;
        // One list holds the root itself, an outsider and a null, so redirecting has to decide for
        // each element rather than for the whole list.
        everything->objects = {root, other, nullptr};
        everything->healths = {otherHealth, headHealth};
        everything->waypoint.lookAt = Ref<Transform>(&head->GetTransform());
        everything->waypoint.watchers = {other, arm};
        everything->route.resize(1);
        everything->route[0].watchers = {head};
        everything->runtimeCounter = 17;
        // Drops whatever the probe recorded while the tree was being built, so the exact lists in
        // the tests hold only what happens afterwards.
        HookProbe::Events().clear();
    }

    SceneObject *root, *head, *arm, *other;
    Everything* everything;
    Health *headHealth, *otherHealth;
    HookProbe* probe;
};

TEST_F(InstantiateLiveTest, ReferencesIntoTheTreeFollowTheCloneAndOthersStay) {
    SceneObject& clone = Instantiate(*root);
    SceneObject& cloneHead = At(clone, "Head");
    SceneObject& cloneArm = At(clone, "Arm");
    auto& e = Get<Everything>(clone, "");
    auto& h = Get<Health>(clone, "Head");

    EXPECT_NE(&e, everything);
    EXPECT_EQ(e.label, "root");
    EXPECT_EQ(e.object.Get(), &cloneHead);
    EXPECT_EQ(e.transform.Get(), &cloneArm.GetTransform());
    EXPECT_EQ(e.health.Get(), &h);
    // Length and order are kept: the first element moves to the clone, the outsider stays, and the
    // null keeps its slot instead of being dropped.
    EXPECT_THAT(e.objects,
                ElementsAre(Ref<SceneObject>(&clone), Ref<SceneObject>(other), Ref<SceneObject>()));
    EXPECT_THAT(e.healths, ElementsAre(Ref<Health>(otherHealth), Ref<Health>(&h)));
    EXPECT_EQ(e.waypoint.lookAt.Get(), &cloneHead.GetTransform());
    EXPECT_THAT(e.waypoint.watchers,
                ElementsAre(Ref<SceneObject>(other), Ref<SceneObject>(&cloneArm)));
    ASSERT_EQ(e.route.size(), 1u);
    EXPECT_THAT(e.route[0].watchers, ElementsAre(Ref<SceneObject>(&cloneHead)));
    EXPECT_EQ(h.hitPoints, 42);
    EXPECT_EQ(h.target.Get(), otherHealth) << "outside the tree: kept";
    EXPECT_EQ(e.runtimeCounter, 0) << "not described: the default";

    // The original is untouched.
    EXPECT_EQ(everything->object.Get(), head);
    EXPECT_EQ(everything->health.Get(), headHealth);
}

TEST_F(InstantiateLiveTest, HooksRunOnceTheWholeCloneExists) {
    // The probe is its own partner, which checks that a reference can be redirected to the very
    // component that holds it.
    probe->partner = probe;
    Instantiate(*root);
    EXPECT_THAT(HookProbe::Events(), ElementsAre("edited Arm", "create Arm", "enabled Arm"));
    // Picks the last probe found and expects it to be the clone. The check below guards this
    // choice, because the original would make the later expectations meaningless.
    auto* clones = GetWorld().FindObjectsOfType<HookProbe>().back();
    EXPECT_NE(clones, probe);
    EXPECT_EQ(clones->partner.Get(), clones) << "a self reference becomes the clone itself";
    EXPECT_TRUE(clones->partnerSetAtCreate);
    EXPECT_TRUE(clones->siblingSetAtCreate);
    EXPECT_EQ(clones->derived, 200) << "OnEdited recomputes what derives from the fields";
}

TEST_F(InstantiateLiveTest, InactiveAndDisabledPartsStaySo) {
    arm->SetActive(false);
    headHealth->SetEnabled(false);
    SceneObject& clone = Instantiate(*root);
    EXPECT_FALSE(At(clone, "Arm").IsActiveSelf());
    EXPECT_FALSE(Get<Health>(clone, "Head").IsEnabled());
    // The inactive object gets OnEdited, since its fields were filled, but neither OnCreate nor
    // OnEnabled. Deactivating the original adds no entry, as the probe records nothing for that.
    EXPECT_THAT(HookProbe::Events(), ElementsAre("edited Arm"));
}

TEST_F(InstantiateLiveTest, PoseIsKeptInTheWorldOrLocally) {
    SceneObject& holder = Create("Holder");
    holder.GetTransform().SetLocalPosition({0, 10, 0});
    root->GetTransform().SetLocalPosition({1, 0, 0});
    head->GetTransform().SetLocalPosition({0, 0, 3});

    SceneObject& world = Instantiate(*root, &holder.GetTransform());
    EXPECT_EQ(world.GetTransform().Parent(), &holder.GetTransform());
    // By default the clone keeps its world position under the new parent. With the holder at
    // height 10, its local position has to become (1, -10, 0).
    EXPECT_EQ(world.GetTransform().Position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(At(world, "Head").GetTransform().Position(), (Vector3{1, 0, 3}));

    SceneObject& local = Instantiate(*root, &holder.GetTransform(), false);
    // With false, the local position is kept instead, so the holder's offset is added: (0, 10, 0)
    // plus (1, 0, 0).
    EXPECT_EQ(local.GetTransform().Position(), (Vector3{1, 10, 0}));

    // Clones only the child and gives it a pose. Without a parent argument it lands at the top
    // level, although the original sits under Root.
    SceneObject& placed = Instantiate(*head, (Vector3{5, 5, 5}), Quaternion::Identity());
    EXPECT_EQ(placed.GetTransform().Parent(), nullptr);
    EXPECT_EQ(placed.GetTransform().Position(), (Vector3{5, 5, 5}));
    EXPECT_EQ(Get<Health>(placed, "").target.Get(), otherHealth);
}

TEST_F(InstantiateLiveTest, CloningUnderItselfCopiesTheTreeAsItWas) {
    // The new parent is itself part of the tree being copied. If children were read after the
    // clone was attached, the copy of Arm would hold another copy, and so on.
    SceneObject& clone = Instantiate(*root, &arm->GetTransform());
    EXPECT_EQ(clone.GetTransform().Parent(), &arm->GetTransform());
    EXPECT_EQ(clone.ChildCount(), 2) << "the clone does not contain itself";
    EXPECT_EQ(At(clone, "Arm").ChildCount(), 0);
}

TEST_F(InstantiateLiveTest, ACloneOfATemplateInstanceKeepsItsOwnReferences) {
    Put("templates/Pair.template.json", R"({"kind": "template", "root": {"name": "Pair",
      "components": [{"type": "Battery", "glow": {"object": "Lamp"}}],
      "children": [{"name": "Lamp", "components": [{"type": "Light"}]}]}})");
    // The first object comes from the template, the second from the first. The battery's reference
    // already points at a live Lamp by then, so it must be redirected like one set by hand.
    SceneObject& first = Spawn("templates/Pair");
    SceneObject& second = Instantiate(first);
    EXPECT_EQ(Get<Battery>(second, "").glow.Get(), &Get<Light>(second, "Lamp"));
}

}  // namespace
}  // namespace engine::testing
