/*
 * Fills a clip and a controller without touching their C++ members, then plays them on a fighter
 * with one arm. A writer turns a dotted path into an address and a field type by walking type
 * descriptions, and stores text, a number or a reference according to the kind it finds. The test
 * creates both assets through the registry, writes their fields, links the clip into the
 * controller and calls OnEnabled before the animator starts. A field the test writes but the
 * description lacks is reported by name.
 */
#include <charconv>

#include "AnimationTestSupport.hpp"

namespace engine::testing {
namespace {

// Fills an asset the way the data loader does: only through its type description, by
// paths like "layers.0.states.1.name", growing lists on the way.
class DescribedWriter {
public:
    // Keeps a reference, so the target has to outlive the writer.
    explicit DescribedWriter(Object& target) : target_(target) {}

    // Enum members are given by name and stored through setEnum, since the concrete enum type is
    // not known here. The ASSERT macros need a void function and leave just this method, not the
    // calling test.
    void Text(std::string_view path, const std::string& text) {
        auto [address, type] = Reach(path);
        if (type->kind == FieldKind::Enum) {
            const EnumEntry* entry = type->enumeration->FindByName(text);
            ASSERT_NE(entry, nullptr) << path << " has no member " << text;
            type->setEnum(address, entry->value);
        } else {
            ASSERT_EQ(type->kind, FieldKind::String) << path;
            *static_cast<std::string*>(address) = text;
        }
    }
    // One float serves three kinds: an int field drops the fraction, and a bool is true for
    // anything but 0, so "loop" written as 0 is false.
    void Number(std::string_view path, float value) {
        auto [address, type] = Reach(path);
        switch (type->kind) {
            case FieldKind::Float:
                *static_cast<float*>(address) = value;
                break;
            case FieldKind::Int:
                *static_cast<int*>(address) = static_cast<int>(value);
                break;
            case FieldKind::Bool:
                *static_cast<bool*>(address) = value != 0;
                break;
            default:
                FAIL() << path << " is a " << ToString(type->kind);
        }
    }
    void Reference(std::string_view path, Object& object) {
        auto [address, type] = Reach(path);
        ASSERT_EQ(type->kind, FieldKind::AssetRef) << path;
        EXPECT_TRUE(type->setRef(address, &object)) << path;
    }

private:
    // For example, "layers.0.states.1.name" finds layers on the target, grows it to one element
    // and steps into it, grows states to two elements, and ends at the name of the second. Each
    // call walks from the target again, so no address is kept across a resize.
    std::pair<void*, const FieldType*> Reach(std::string_view path) {
        const TypeDescription* record = &target_.Type();
        void* address = nullptr;
        const FieldType* type = nullptr;
        while (!path.empty()) {
            const size_t dot = path.find('.');
            const std::string_view step = path.substr(0, dot);
            path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
            // A step is read as an index while the current type is a list, and as a field name
            // otherwise.
            if (type && type->kind == FieldKind::List) {
                size_t index = 0;
                std::from_chars(step.data(), step.data() + step.size(), index);
                // Lists grow but do not shrink, so a higher index may be written before a lower
                // one.
                if (type->size(address) <= index) type->resize(address, index + 1);
                address = type->at(address, index);
                type = type->element;
                // Lists of plain values, such as a layer's mask, have no record to enter; their
                // paths end at the element.
                if (type->kind == FieldKind::Record) record = type->target();
                continue;
            }
            const FieldDescription* field = record->FindField(step);
            // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
            // value.
            EXPECT_NE(field, nullptr) << record->name << " has no field " << step;
            if (!field) return {nullptr, nullptr};
            // The first step starts from the Object itself, later ones from the address of the
            // record or element reached so far.
            address = address ? FieldAddress(address, *field) : FieldAddress(target_, *field);
            type = field->type;
            if (type->kind == FieldKind::Record) record = type->target();
        }
        return {address, type};
    }

    Object& target_;
};

class DataDescriptionTest : public AnimationTest {};

TEST_F(DataDescriptionTest, ControllersAndClipsAreExpressibleThroughTheirDescriptionsAlone) {
    TypeRegistry registry;
    RegisterAnimationTypes(registry);
    for (const char* name : {"Animator", "AnimatorController", "AnimationClip", "ParentConstraint"})
        EXPECT_NE(registry.Find(name), nullptr) << name;
    std::unique_ptr<Object> clipObject = registry.Find("AnimationClip")->create();
    std::unique_ptr<Object> controllerObject = registry.Find("AnimatorController")->create();

    DescribedWriter clip(*clipObject);
    clip.Number("length", 1);
    clip.Number("loop", 0);
    clip.Text("curves.0.binding.path", "Arm");
    clip.Text("curves.0.binding.field", "localPosition");
    clip.Text("curves.0.interpolation", "Smooth");
    clip.Number("curves.0.keys.1.time", 1);
    // Writing index 2 first gives the value the three numbers a position needs; index 1 stays as
    // the resize left it.
    clip.Number("curves.0.keys.1.value.2", 0);
    clip.Number("curves.0.keys.1.value.0", 4);
    clip.Number("curves.0.keys.0.value.2", 0);
    clip.Number("events.0.time", 0.5f);
    clip.Text("events.0.operation", "Fire");
    clip.Text("events.0.argument", "Int");
    clip.Number("events.0.intValue", 2);

    DescribedWriter controller(*controllerObject);
    controller.Text("parameters.0.name", "hit");
    controller.Text("parameters.0.type", "Trigger");
    controller.Text("layers.0.name", "Arms");
    controller.Text("layers.0.mask.0", "Arm");
    controller.Text("layers.0.states.0.name", "Idle");
    controller.Text("layers.0.states.1.name", "Hit");
    controller.Reference("layers.0.states.1.clip", *clipObject);
    controller.Text("layers.0.states.1.loop", "Once");
    controller.Text("layers.0.anyStateTransitions.0.to", "Hit");
    controller.Text("layers.0.anyStateTransitions.0.conditions.0.parameter", "hit");
    controller.Text("layers.0.anyStateTransitions.0.conditions.0.mode", "Trigger");
    controller.Text("layers.0.states.1.transitions.0.to", "Idle");
    controller.Number("layers.0.states.1.transitions.0.hasExitTime", 1);
    controller.Number("layers.0.states.1.transitions.0.exitTime", 2);
    // Comes after the last field is written, because fields take effect when an asset is prepared.
    static_cast<Asset&>(*clipObject).OnEnabled();
    static_cast<Asset&>(*controllerObject).OnEnabled();

    SceneObject& fighter = Create("Fighter");
    SceneObject& arm = Create("Arm", &fighter.GetTransform());
    auto& events = fighter.AddComponent<EventRecorder>();
    Animator& animator = AddAnimator(fighter, static_cast<AnimatorController&>(*controllerObject));
    animator.SetTrigger("hit");
    // One frame takes the any-state transition and enters Hit at time 0, then 32 frames of 1/64 s
    // reach 0.5 s. The event sits at that same time, so it fires in frame 33.
    StepFrames(1 + 32, kExactFrame);
    EXPECT_TRUE(animator.IsInState("Hit"));
    EXPECT_FLOAT_EQ(X(arm), 2.0f);  // half-way along a smooth rise from 0 to 4
    EXPECT_THAT(events.calls, ::testing::ElementsAre("Fire2@33"));
    // 32 + 96 = 128 frames in Hit make 2 s, twice the 1 s length, which meets the exit time of 2.
    // The state plays once, so its normalised time has to go on counting past 1 for this to work.
    StepFrames(96, kExactFrame);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
    // Both assets are locals and are destroyed before the fixture, whose world still holds an
    // animator that uses the controller.
    ResetWorld();  // before the assets made here go
}

}  // namespace
}  // namespace engine::testing
