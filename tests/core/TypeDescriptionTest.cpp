#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

namespace engine::testing {
namespace {

// Run is second in the list but has the value 3, so a lookup that returned the position in place
// of the value would be caught.
enum class Mode { Idle = 0, Run = 3 };

}  // namespace
}  // namespace engine::testing

// Stands at global scope between two halves of the namespace, hence the full names. It must follow
// the enum's definition. Reopening the unnamed namespace in the same translation unit continues
// the same one, so Mode stays visible below.
WHIRL_ENUM(engine::testing::Mode, {"Idle", engine::testing::Mode::Idle}, {"Run", engine::testing::Mode::Run})

namespace engine::testing {
namespace {

struct Transition {
    WHIRL_RECORD(Transition)
    std::string to;
    // Member order counts as well as the names: the copy test builds a record as {"Run", 0.5f},
    // which fills to and then duration.
    float duration = 0.25f;
    static void Describe(TypeBuilder<Transition>& t) {
        t.Field("to", &Transition::to);
        t.Field("duration", &Transition::duration);
    }
};

class Mover : public Component {
    WHIRL_TYPE(Mover, Component)

public:
    // The order of the Field calls is the order in which AllFields lists them, and the strings are
    // the keys that FindField and Call look up.
    static void Describe(TypeBuilder<Mover>& t) {
        t.Field("speed", &Mover::speed, "metres per second");
        t.Field("mode", &Mover::mode);
        t.Field("target", &Mover::target);
        t.Field("path", &Mover::path);
        t.Field("transitions", &Mover::transitions);
        t.Operation("Stop", &Mover::Stop);
        t.Tag("optional-dependency");
    }
    float speed = 2;
    Mode mode = Mode::Idle;
    Ref<Transform> target;
    std::vector<Vector3> path;
    std::vector<Transition> transitions;
    void Stop() { speed = 0; }

protected:
    // Empty on purpose: overriding the hook is enough to set its bit in the type's mask.
    void OnUpdate() override {}
};

class FastMover : public Mover {
    WHIRL_TYPE(FastMover, Mover)

public:
    static void Describe(TypeBuilder<FastMover>& t) { t.Field("boost", &FastMover::boost); }
    float boost = 3;
};

// A subclass that forgets WHIRL_TYPE inherits its base's identity; AddComponent refuses
// it at compile time through this concept.
class Forgetful : public Mover {};
static_assert(!detail::OwnDescription<Forgetful>);
// The positive case gives the check above its worth: a concept that was false for every type would
// pass that one too.
static_assert(detail::OwnDescription<FastMover>);

// Each hears one contact hook of its kind; the last inherits its base's.
class TriggerLeaver : public Component {
    WHIRL_TYPE(TriggerLeaver, Component)

public:
    static void Describe(TypeBuilder<TriggerLeaver>&) {}

protected:
    void OnTriggerExited(Collider&) override {}
};
class CollisionStayer : public Component {
    WHIRL_TYPE(CollisionStayer, Component)

public:
    static void Describe(TypeBuilder<CollisionStayer>&) {}

protected:
    void OnCollisionStayed(const Collision&) override {}
};
// Overrides no hook itself, so its trigger bit can only come from the base.
class QuietTriggerLeaver : public TriggerLeaver {
    WHIRL_TYPE(QuietTriggerLeaver, TriggerLeaver)

public:
    static void Describe(TypeBuilder<QuietTriggerLeaver>&) {}
};

using TypeDescriptionTest = WorldFixture;

TEST_F(TypeDescriptionTest, FieldsAreListedBasesFirstWithTheirKinds) {
    const TypeDescription& d = FastMover::StaticType();
    std::vector<std::string> names;
    for (const FieldDescription* f : d.AllFields()) names.push_back(f->name);
    // "enabled" comes from Component, the next five from Mover and "boost" from FastMover. Mover's
    // tag is inherited in the same way.
    EXPECT_THAT(names, ::testing::ElementsAre("enabled", "speed", "mode", "target", "path", "transitions", "boost"));
    EXPECT_EQ(d.FindField("mode")->type->kind, FieldKind::Enum);
    EXPECT_EQ(d.FindField("mode")->type->enumeration->FindByName("Run")->value, 3);
    // A reference to a Transform has a kind of its own, apart from the ComponentRef that Holder's
    // field reports further down.
    EXPECT_EQ(d.FindField("target")->type->kind, FieldKind::TransformRef);
    EXPECT_EQ(d.FindField("path")->type->element->kind, FieldKind::Vector3);
    EXPECT_EQ(d.FindField("transitions")->type->element->kind, FieldKind::Record);
    EXPECT_EQ(d.FindField("transitions")->type->element->target()->FindField("duration")->type->kind,
              FieldKind::Float);
    EXPECT_TRUE(d.IsA(Mover::StaticType()));
    EXPECT_TRUE(d.IsComponent());
    EXPECT_TRUE(d.HasTag("optional-dependency"));
    EXPECT_EQ(d.base, &Mover::StaticType());
}

TEST_F(TypeDescriptionTest, HookMaskFollowsOverrides) {
    EXPECT_TRUE(Mover::StaticType().hooks & kHookUpdate);
    EXPECT_FALSE(Mover::StaticType().hooks & kHookAfterUpdate);
    EXPECT_TRUE(FastMover::StaticType().hooks & kHookUpdate);  // inherited override
    // The base declares the hooks but overrides none, so its mask is empty.
    EXPECT_EQ(Component::StaticType().hooks, 0u);
}

TEST_F(TypeDescriptionTest, ContactHookBitsSayWhichKindOfContactAClassHears) {
    struct Case {
        const TypeDescription& type;
        bool trigger, collision;
    };
    const Case cases[] = {
        {TriggerLeaver::StaticType(), true, false},
        {CollisionStayer::StaticType(), false, true},
        {QuietTriggerLeaver::StaticType(), true, false},  // inherited override
        {Mover::StaticType(), false, false},
    };
    for (const Case& c : cases) {
        // The comparison with 0 turns the masked bits into a bool; the raw result could be some
        // other non-zero number and not equal true.
        EXPECT_EQ((c.type.hooks & kHookTrigger) != 0, c.trigger) << c.type.name;
        EXPECT_EQ((c.type.hooks & kHookCollision) != 0, c.collision) << c.type.name;
    }
}

TEST_F(TypeDescriptionTest, AnObjectsHookMaskFollowsItsComponentsComingAndGoing) {
    SceneObject& o = Create("Crate");
    EXPECT_EQ(o.ComponentHooks() & (kHookTrigger | kHookCollision), 0u);
    auto& leaver = o.AddComponent<TriggerLeaver>();
    auto& stayer = o.AddComponent<CollisionStayer>();
    auto& second = o.AddComponent<QuietTriggerLeaver>();
    EXPECT_TRUE(o.ComponentHooks() & kHookTrigger);
    EXPECT_TRUE(o.ComponentHooks() & kHookCollision);

    GetWorld().DestroyImmediate(leaver);
    EXPECT_TRUE(o.ComponentHooks() & kHookTrigger) << "another component still hears triggers";
    GetWorld().DestroyImmediate(stayer);
    EXPECT_FALSE(o.ComponentHooks() & kHookCollision);
    GetWorld().Destroy(second);
    StepFrames(1);
    EXPECT_FALSE(o.ComponentHooks() & kHookTrigger) << "a destruction at the end of a frame too";
}

TEST_F(TypeDescriptionTest, FieldsAreReachedThroughTheDescription) {
    auto& target = Create("target");
    auto& m = Create().AddComponent<FastMover>();
    // FieldAddress gives an untyped pointer, so the cast has to match the field's declared type;
    // speed and boost are both float.
    const TypeDescription& d = m.Type();
    *static_cast<float*>(FieldAddress(m, *d.FindField("speed"))) = 7;
    *static_cast<float*>(FieldAddress(m, *d.FindField("boost"))) = 9;
    const FieldType& ref = *d.FindField("target")->type;
    // References are set and read back as scene objects even though the field is a Ref<Transform>:
    // setting stores the object's transform, and getRef returns the object again.
    EXPECT_TRUE(ref.setRef(FieldAddress(m, *d.FindField("target")), &target));
    EXPECT_EQ(m.speed, 7);
    EXPECT_EQ(m.boost, 9);
    EXPECT_EQ(m.target.Get(), &target.GetTransform());
    EXPECT_EQ(ref.getRef(FieldAddress(m, *d.FindField("target"))), &target);
}

class Holder : public Component {
    WHIRL_TYPE(Holder, Component)

public:
    static void Describe(TypeBuilder<Holder>& t) { t.Field("mover", &Holder::mover); }
    Ref<Mover> mover;
};

TEST_F(TypeDescriptionTest, ReferenceOfTheWrongTypeIsRefused) {
    auto& h = Create().AddComponent<Holder>();
    auto& notAMover = Create().AddComponent<Holder>();
    const FieldType& type = *Holder::StaticType().FindField("mover")->type;
    EXPECT_EQ(type.kind, FieldKind::ComponentRef);
    // A Holder is a component but not a Mover. The refusal is reported by the return value, and
    // the field stays empty.
    EXPECT_FALSE(type.setRef(&h.mover, &notAMover));
    EXPECT_FALSE(h.mover);
}

TEST_F(TypeDescriptionTest, CopyFieldsCopiesEveryLevel) {
    auto& a = Create().AddComponent<FastMover>();
    auto& b = Create().AddComponent<FastMover>();
    a.speed = 5;
    a.boost = 6;
    a.mode = Mode::Run;
    a.path = {{1, 2, 3}};
    a.transitions = {{"Run", 0.5f}};
    a.SetEnabled(false);
    // The destination comes before the source: b receives the values of a. The type passed in
    // decides which fields are copied, here those of FastMover and its bases, including "enabled".
    CopyFields(a.Type(), b, a);
    EXPECT_EQ(b.speed, 5);
    EXPECT_EQ(b.boost, 6);
    EXPECT_EQ(b.mode, Mode::Run);
    EXPECT_EQ(b.path.size(), 1u);
    EXPECT_EQ(b.transitions.at(0).to, "Run");
    EXPECT_FALSE(b.IsEnabled());  // copied as data; hooks are the caller's business
}

TEST_F(TypeDescriptionTest, RegistryFindsByNameAndMakesInstances) {
    TypeRegistry registry;
    RegisterCoreTypes(registry);
    registry.Add<Mover>();
    registry.Add<FastMover>();
    const TypeDescription* d = registry.Find("FastMover");
    ASSERT_NE(d, nullptr);
    // The form that takes a description returns a pointer, since a type known only at run time may
    // turn out not to be creatable; it then logs an error and returns null.
    Component* made = Create().AddComponent(*d);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->Type(), &FastMover::StaticType());
    EXPECT_EQ(Create().AddComponent(*registry.Find("Component")), nullptr);  // abstract
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a component type that can be made"));
}

TEST_F(TypeDescriptionTest, OperationsAreFoundThroughBases) {
    auto& m = Create().AddComponent<FastMover>();
    // FastMover describes no operation of its own, so the call finds Mover's Stop, which takes
    // speed from 2 to 0.
    EXPECT_TRUE(m.Call("Stop"));
    EXPECT_EQ(m.speed, 0);
}

}  // namespace
}  // namespace engine::testing
