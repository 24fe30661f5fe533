#pragma once
/// Type descriptions: one table per component or data-asset class naming its base,
/// its editor fields and its named operations. The one registry of these tables drives
/// loading, cloning, saving, validation, messages and delayed calls.
///
/// A described class writes, next to its declaration:
///
///     class Spinner : public engine::Component {
///         WHIRL_TYPE(Spinner, engine::Component)
///     public:
///         float speed = 90.0f;                 // degrees per second
///         void Spin(float degrees);
///         static void Describe(engine::TypeBuilder<Spinner>& t) {
///             t.Field("speed", &Spinner::speed).Range(-720, 720);
///             t.Operation("Spin", &Spinner::Spin);
///         }
///     };
///
/// Options after a field apply to the field just declared: `.Range(lo, hi)` and
/// `.Positive(hi)` bound numbers, `.Flags<E>()` names the bits of an int, `.LayerMask()`
/// lets an int be written as layer names, `.Acyclic()` forbids reference cycles,
/// `.Required()` marks a reference the class cannot work without. A mistake in a
/// description (an option on a field it cannot apply to) stops the program when the
/// description is built, with the type and field named: it is a programming error,
/// found on the first run of any test that touches the type.
///
/// A class that uses WHIRL_TYPE without declaring its own `Describe` does not compile.
/// Descriptions are built once, on first use, and live for the whole run.

#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Object;
class Component;
class SceneObject;
class Asset;
class Collider;
struct Collision;

// ---------------------------------------------------------------------------------------
// Field types

/// Each plain kind stands for exactly one C++ type, which code reading fields through
/// the type-erased pointers may rely on: Bool bool, Int int, Float float, String
/// std::string, Vector2/3/4, Quaternion and Color the math types; Enum is any
/// enumeration (read through getEnum/setEnum).
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    ObjectRef,     ///< Ref<SceneObject>
    TransformRef,  ///< Ref<Transform>: written in data as a reference to its object
    ComponentRef,  ///< Ref<T> with T a component type
    AssetRef,      ///< Ref<T> with T a data-asset type
    AssetLink,     ///< AssetLink<T>: a data asset named by path, loaded on first use
    List,          ///< std::vector<element>
    Record,        ///< a plain nested struct with its own description
};

std::string_view ToString(FieldKind kind);

struct EnumEntry {
    std::string_view name;
    int64_t value;
};

/// Names of an enumeration's members, for data files written by hand.
struct EnumDescription {
    std::string_view name;
    std::vector<EnumEntry> entries;
    /// Members are bits (WHIRL_FLAGS): data may combine them as a list of names or a
    /// number made of their bits. Entries that are 0 or several bits name common sets.
    bool flags = false;
    /// The union of every member's bits (flags only).
    int64_t AllBits() const;
    const EnumEntry* FindByName(std::string_view n) const;
    const EnumEntry* FindByValue(int64_t v) const;
};

/// Enumerations used as fields specialise this (see WHIRL_ENUM).
template <typename E>
struct EnumTraits;

class AssetLinkBase;

/// How to reach a value of one field type through a type-erased pointer. Every
/// pointer passed in points at a value of exactly this field type.
struct FieldType {
    FieldKind kind;
    std::string_view cppName;
    const EnumDescription* enumeration = nullptr;  ///< Enum
    const FieldType* element = nullptr;            ///< List
    const TypeDescription* (*target)() = nullptr;  ///< Ref and Record kinds

    void (*copy)(void* dst, const void* src) = nullptr;  ///< assignment
    // Enum: the member as an integer.
    int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int64_t) = nullptr;
    // Refs: the referenced object (null when empty or gone). A transform ref reads
    // and writes its scene object.
    Object* (*getRef)(const void*) = nullptr;
    bool (*setRef)(void*, Object*) = nullptr;  ///< false when the object has the wrong type
    // Asset links: the link itself (see AssetLink.hpp).
    AssetLinkBase* (*link)(void*) = nullptr;
    // Lists.
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
};

template <typename T>
struct FieldTypeOf;  // specialised below for every supported field type

template <typename T>
const FieldType& FieldTypeFor() {
    return FieldTypeOf<T>::Get();
}

// ---------------------------------------------------------------------------------------
// Named operations

/// The argument a named operation is called with: nothing, an integer, a float, a
/// string, or an object (a scene object, component or asset).
using OperationArgument = std::variant<std::monostate, int, float, std::string, Object*, bool>;

enum class ArgumentKind { None, Int, Float, String, Object, Bool };
std::string_view ToString(ArgumentKind kind);

struct OperationDescription {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    /// The argument has already been checked against `argument` by CallOperation.
    std::function<void(Object& self, const OperationArgument&)> invoke;
    /// Object arguments of a described class: that class (an object of another type is
    /// refused rather than passed as null). Null when any object fits.
    const TypeDescription* (*objectType)() = nullptr;
};

// ---------------------------------------------------------------------------------------
// Fields and descriptions

/// Bounds of a numeric field (int and float fields, their lists, each component of a
/// vector). Both ends are inclusive unless `lowExclusive` (Positive: 0 < v <= hi).
struct FieldRange {
    double low = 0;
    double high = 0;
    bool lowExclusive = false;
    bool Contains(double v) const;
    /// "from 0 to 1000", "greater than 0 and at most 0.1": what messages say was allowed.
    std::string Describe() const;
};

struct FieldDescription {
    std::string name;
    const FieldType* type = nullptr;
    /// Pointer to the field inside `self`, which points at the declaring class.
    std::function<void*(void* self)> access;
    /// For fields of Object classes: converts the object to the declaring class.
    void* (*selfOf)(Object*) = nullptr;
    /// Documentation shown by tools.
    std::string help;
    /// Set by Range/Positive: values outside are refused by the loader and validate.
    std::optional<FieldRange> range;
    /// Set by Flags<E>() on an int field: the names of its bits, for data and messages.
    const EnumDescription* flagNames = nullptr;
    /// Set by LayerMask() on an int field: bit n is layer n; data may list layer names.
    bool layerMask = false;
    /// Set by Acyclic() on a reference or list-of-references field: the references
    /// through such fields must not lead back to where they start (a panel listing a
    /// panel that lists the first). The loader and validate refuse cycles of any length.
    bool acyclic = false;
    /// Set by Required() on a reference, an asset link or a list of them: the class cannot
    /// work without what it refers to. A loaded value must refer to something (a list:
    /// hold at least one entry, each referring to something); the loader and validate
    /// refuse an empty one. Code that fills the field itself is not checked.
    bool required = false;
};

/// Where a type's own check reports what is wrong with a loaded value, and what it may
/// look at around the value. Lives only for the duration of one check call.
class CheckReport {
public:
    virtual ~CheckReport() = default;
    /// `place` is a field path inside the value ("transitions[2].to"; empty: the value as
    /// a whole); `what` says what was expected and found.
    virtual void Problem(std::string_view place, std::string_view what) = 0;

    /// The type of what a reference inside the checked value points at (SceneObject for
    /// object references), null when it is empty. References between the objects of a
    /// file being loaded are not set yet; this is how a check sees them.
    template <typename T>
    const TypeDescription* TargetOf(const Ref<T>& ref) const {
        return ReferenceTarget(&ref, FieldTypeFor<Ref<T>>());
    }
    virtual const TypeDescription* ReferenceTarget(const void* ref, const FieldType& type) const;

    /// For a component loaded with its object tree: whether there is an object at `path`
    /// below the component's object ("" is the object itself, "Body/Arm" a descendant) and,
    /// when `components` is given, the types of its components. False when there is none
    /// or when no tree is known (see KnowsObjects).
    virtual bool FindObject(std::string_view path,
                            std::vector<const TypeDescription*>* components) const {
        (void)path;
        (void)components;
        return false;
    }
    /// True when FindObject can answer (a component of a template or scene file).
    virtual bool KnowsObjects() const { return false; }

    /// For a field naming a file under the assets folder ("sounds/hit.wav"): why the file
    /// cannot be read, by the same rule as when it is opened, or empty when it can be or
    /// when no assets folder is known.
    virtual std::string AssetFileProblem(std::string_view relativePath) const {
        (void)relativePath;
        return {};
    }
};

enum class TypeCategory { Component, Asset, Record, Abstract };

/// Which per-frame hooks a component class overrides; the world only schedules
/// those it must call.
enum HookMask : uint32_t {
    kHookNone = 0,
    kHookUpdate = 1u << 0,
    kHookAfterUpdate = 1u << 1,
    kHookPhysicsStep = 1u << 2,
    kHookStart = 1u << 3,
    /// Any of OnTriggerEntered/Stayed/Exited: physics tells this component about triggers.
    kHookTrigger = 1u << 4,
    /// Any of OnCollisionBegan/Stayed/Ended: physics builds collisions for this component.
    kHookCollision = 1u << 5,
};

class TypeDescription {
public:
    std::string name;
    const TypeDescription* base = nullptr;
    TypeCategory category = TypeCategory::Abstract;
    uint32_t hooks = kHookNone;
    std::vector<std::string> tags;  ///< free-form markers tools read (e.g. "optional-dependency")
    std::vector<FieldDescription> fields;            ///< this class's own fields only
    std::vector<OperationDescription> operations;    ///< this class's own operations only
    mutable std::vector<const FieldDescription*> allFields_;
    mutable bool allFieldsReady_ = false;
    /// Makes a new default instance; null for abstract classes and records.
    std::function<std::unique_ptr<Object>()> create;
    /// Record kind only: make, destroy and copy a value.
    std::function<void*()> createRecord;
    std::function<void(void*)> destroyRecord;
    /// Checks that need more than one field (links between them, names that must exist
    /// elsewhere in the value), run on every loaded value after its fields are read. The
    /// pointer is the Object for objects and the record itself for records. Bases' checks
    /// run first (RunChecks).
    std::function<void(const void* value, CheckReport& report)> check;

    bool IsA(const TypeDescription& other) const;
    bool IsComponent() const;
    bool IsAsset() const;
    bool HasTag(std::string_view tag) const;
    /// Searches this class and then its bases.
    const FieldDescription* FindField(std::string_view fieldName) const;
    const OperationDescription* FindOperation(std::string_view operationName) const;
    /// Fields of the bases first, then this class's, in declaration order. Worked out
    /// once, on first use (descriptions do not change after they are built).
    const std::vector<const FieldDescription*>& AllFields() const;
};

/// Calls a named operation on an object. Returns false (and calls nothing) when the
/// type has no such operation or the argument does not fit; the caller reports.
bool CallOperation(Object& object, const OperationDescription& op, const OperationArgument& arg);
/// Whether CallOperation would accept the argument (for checks made before calling).
bool ArgumentFits(const OperationDescription& op, const OperationArgument& arg);

/// The address of a field's value inside an object or a record.
void* FieldAddress(Object& object, const FieldDescription& field);
inline void* FieldAddress(void* record, const FieldDescription& field) { return field.access(record); }

/// Runs the checks of `type` and its bases on a value of it (see TypeDescription::check).
void RunChecks(const TypeDescription& type, const void* value, CheckReport& report);
void RunChecks(const Object& object, CheckReport& report);

/// Copies every described field of `src` to `dst` (same type), bases first. Refs are
/// copied as they are; instantiation redirects them afterwards.
void CopyFields(const TypeDescription& type, Object& dst, Object& src);

// ---------------------------------------------------------------------------------------
// Building descriptions

namespace detail {
// Field options check that they fit the field just declared and stop the program with
// the type and field named when they do not.
void SetRange(TypeDescription& d, FieldRange range);
void SetFlagNames(TypeDescription& d, const EnumDescription& names);
void SetLayerMask(TypeDescription& d);
void SetAcyclic(TypeDescription& d);
void SetRequired(TypeDescription& d);
[[noreturn]] void DescriptionFault(const TypeDescription& d, std::string_view what);
}  // namespace detail

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDescription& d) : d_(d) {}

    template <typename F>
    TypeBuilder& Field(std::string name, F T::*member, std::string help = {}) {
        FieldDescription f;
        f.name = std::move(name);
        f.type = &FieldTypeFor<F>();
        f.access = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        if constexpr (std::is_base_of_v<Object, T>)
            f.selfOf = [](Object* o) -> void* { return static_cast<T*>(o); };
        f.help = std::move(help);
        d_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename R>
    TypeBuilder& Operation(std::string name, R (T::*method)()) {
        return Add(std::move(name), ArgumentKind::None,
                   [method](Object& self, const OperationArgument&) { (static_cast<T&>(self).*method)(); });
    }
    template <typename R>
    TypeBuilder& Operation(std::string name, R (T::*method)(int)) {
        return Add(std::move(name), ArgumentKind::Int, [method](Object& self, const OperationArgument& a) {
            (static_cast<T&>(self).*method)(std::get<int>(a));
        });
    }
    template <typename R>
    TypeBuilder& Operation(std::string name, R (T::*method)(float)) {
        return Add(std::move(name), ArgumentKind::Float, [method](Object& self, const OperationArgument& a) {
            (static_cast<T&>(self).*method)(std::get<float>(a));
        });
    }
    template <typename R>
    TypeBuilder& Operation(std::string name, R (T::*method)(const std::string&)) {
        return Add(std::move(name), ArgumentKind::String, [method](Object& self, const OperationArgument& a) {
            (static_cast<T&>(self).*method)(std::get<std::string>(a));
        });
    }
    template <typename R, typename P>
        requires std::is_base_of_v<Object, P>
    TypeBuilder& Operation(std::string name, R (T::*method)(P*)) {
        Add(std::move(name), ArgumentKind::Object, [method](Object& self, const OperationArgument& a) {
            (static_cast<T&>(self).*method)(dynamic_cast<P*>(std::get<Object*>(a)));
        });
        if constexpr (requires { typename P::ThisType; })
            if constexpr (std::is_same_v<typename P::ThisType, P>)
                d_.operations.back().objectType = [] { return &P::StaticType(); };
        return *this;
    }

    template <typename R>
    TypeBuilder& Operation(std::string name, R (T::*method)(bool)) {
        return Add(std::move(name), ArgumentKind::Bool, [method](Object& self, const OperationArgument& a) {
            (static_cast<T&>(self).*method)(std::get<bool>(a));
        });
    }

    TypeBuilder& Tag(std::string tag) {
        d_.tags.push_back(std::move(tag));
        return *this;
    }

    /// The field just declared accepts only lo <= v <= hi.
    TypeBuilder& Range(double lo, double hi) {
        detail::SetRange(d_, FieldRange{lo, hi, false});
        return *this;
    }
    /// The field just declared accepts only 0 < v <= hi (durations, rates, step lengths).
    TypeBuilder& Positive(double hi) {
        detail::SetRange(d_, FieldRange{0.0, hi, true});
        return *this;
    }
    /// The int field just declared holds bits of E (declared with WHIRL_FLAGS).
    template <typename E>
    TypeBuilder& Flags() {
        detail::SetFlagNames(d_, EnumTraits<E>::Get());
        return *this;
    }
    /// The int field just declared is a set of layers (bit n = layer n).
    TypeBuilder& LayerMask() {
        detail::SetLayerMask(d_);
        return *this;
    }
    /// The reference field (or list of references) just declared must not form cycles.
    TypeBuilder& Acyclic() {
        detail::SetAcyclic(d_);
        return *this;
    }
    /// The reference, asset link or list of them just declared must not be empty in data.
    TypeBuilder& Required() {
        detail::SetRequired(d_);
        return *this;
    }
    /// A check of the whole value (see TypeDescription::check).
    TypeBuilder& Check(void (*check)(const T& value, CheckReport& report)) {
        d_.check = [check](const void* value, CheckReport& report) {
            if constexpr (std::is_base_of_v<Object, T>)
                check(static_cast<const T&>(*static_cast<const Object*>(value)), report);
            else
                check(*static_cast<const T*>(value), report);
        };
        return *this;
    }

private:
    TypeBuilder& Add(std::string name, ArgumentKind kind,
                     std::function<void(Object&, const OperationArgument&)> fn) {
        d_.operations.push_back({std::move(name), kind, std::move(fn)});
        return *this;
    }
    TypeDescription& d_;
};

namespace detail {

template <typename T>
concept OwnDescription = std::is_same_v<typename T::ThisType, T> && requires(TypeBuilder<T>& b) {
    { T::Describe(b) };
};

/// A hook counts as overridden when &Self::Hook no longer names Component's own.
template <typename Update, typename AfterUpdate, typename PhysicsStep, typename Start>
constexpr uint32_t HookMaskOf() {
    using Base = void (Component::*)();
    return (std::is_same_v<Update, Base> ? 0u : kHookUpdate) |
           (std::is_same_v<AfterUpdate, Base> ? 0u : kHookAfterUpdate) |
           (std::is_same_v<PhysicsStep, Base> ? 0u : kHookPhysicsStep) |
           (std::is_same_v<Start, Base> ? 0u : kHookStart);
}

/// The contact hooks, by kind: any one overridden marks the kind heard.
template <typename Entered, typename Stayed, typename Exited, typename Base>
constexpr bool AnyOverridden() {
    return !std::is_same_v<Entered, Base> || !std::is_same_v<Stayed, Base> || !std::is_same_v<Exited, Base>;
}

template <typename T>
struct HookProbe {
    static uint32_t Mask() {
        using TriggerHook = void (Component::*)(Collider&);
        using CollisionHook = void (Component::*)(const Collision&);
        constexpr bool trigger = AnyOverridden<decltype(&T::OnTriggerEntered), decltype(&T::OnTriggerStayed),
                                               decltype(&T::OnTriggerExited), TriggerHook>();
        constexpr bool collision = AnyOverridden<decltype(&T::OnCollisionBegan), decltype(&T::OnCollisionStayed),
                                                 decltype(&T::OnCollisionEnded), CollisionHook>();
        return HookMaskOf<decltype(&T::OnUpdate), decltype(&T::OnAfterUpdate), decltype(&T::OnPhysicsStep),
                          decltype(&T::OnStart)>() |
               (trigger ? kHookTrigger : 0u) | (collision ? kHookCollision : 0u);
    }
};

template <typename T>
TypeDescription BuildDescription(std::string_view name, const TypeDescription* base) {
    static_assert(OwnDescription<T>, "a described class declares its own static Describe(TypeBuilder<T>&)");
    TypeDescription d;
    d.name = std::string(name);
    d.base = base;
    if constexpr (std::is_base_of_v<Component, T>) {
        d.category = TypeCategory::Component;
        d.hooks = HookProbe<T>::Mask();
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        d.category = TypeCategory::Asset;
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        d.create = [] { return std::unique_ptr<Object>(new T()); };
    }
    TypeBuilder<T> builder(d);
    T::Describe(builder);
    return d;
}

template <typename T>
TypeDescription BuildRecordDescription(std::string_view name) {
    static_assert(requires(TypeBuilder<T>& b) { T::Describe(b); },
                  "a described record declares a static Describe(TypeBuilder<T>&)");
    TypeDescription d;
    d.name = std::string(name);
    d.category = TypeCategory::Record;
    d.createRecord = [] { return static_cast<void*>(new T()); };
    d.destroyRecord = [](void* p) { delete static_cast<T*>(p); };
    TypeBuilder<T> builder(d);
    T::Describe(builder);
    return d;
}

}  // namespace detail

/// Declares the type description of a class derived from Object (component or data
/// asset). Put it first in the class body; it leaves the access at `private`.
#define WHIRL_TYPE(Class, Base)                                                                \
public:                                                                                        \
    using ThisType = Class;                                                                    \
    using BaseType = Base;                                                                     \
    static const ::engine::TypeDescription& StaticType() {                                     \
        static const ::engine::TypeDescription description =                                   \
            ::engine::detail::BuildDescription<Class>(#Class, &Base::StaticType());            \
        return description;                                                                    \
    }                                                                                          \
    const ::engine::TypeDescription& Type() const override { return StaticType(); }           \
    /* The probe may name private overrides when it computes the hook mask. */              \
    friend struct ::engine::detail::HookProbe<Class>;                                          \
                                                                                               \
private:

/// Declares the description of a plain nested record (a struct held by value in
/// fields, e.g. a list of transitions). Records have fields but no base.
#define WHIRL_RECORD(Class)                                                                    \
public:                                                                                        \
    static const ::engine::TypeDescription& StaticType() {                                     \
        static const ::engine::TypeDescription description =                                   \
            ::engine::detail::BuildRecordDescription<Class>(#Class);                           \
        return description;                                                                    \
    }

/// Names the members of an enumeration for data files: WHIRL_ENUM(Ns::State,
/// {"Prepare", Ns::State::Prepare}, ...). Use at global namespace scope.
#define WHIRL_ENUM(Enum, ...) WHIRL_ENUM_DESCRIPTION(Enum, false, __VA_ARGS__)

/// Names the bits of a flag enumeration (members 1, 2, 4, ...; 0 and combinations may
/// be named too): WHIRL_FLAGS(Ns::Mode, {"None", Ns::Mode::None}, {"Depth", ...}). Data
/// writes a name, a list of names or a number made of the named bits.
#define WHIRL_FLAGS(Enum, ...) WHIRL_ENUM_DESCRIPTION(Enum, true, __VA_ARGS__)

#define WHIRL_ENUM_DESCRIPTION(Enum, IsFlags, ...)                                             \
    template <>                                                                                \
    struct engine::EnumTraits<Enum> {                                                          \
        static const ::engine::EnumDescription& Get() {                                        \
            static const ::engine::EnumDescription d = [] {                                    \
                ::engine::EnumDescription e{#Enum, {}, IsFlags};                               \
                for (auto [n, v] : std::initializer_list<std::pair<std::string_view, Enum>>{   \
                         __VA_ARGS__})                                                          \
                    e.entries.push_back({n, static_cast<int64_t>(v)});                         \
                return e;                                                                      \
            }();                                                                               \
            return d;                                                                          \
        }                                                                                      \
    };

// ---------------------------------------------------------------------------------------
// Field type table

namespace detail {

template <typename T>
void CopyValue(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <typename T>
FieldType Plain(FieldKind kind, std::string_view cppName) {
    FieldType f{kind, cppName};
    f.copy = &CopyValue<T>;
    return f;
}

}  // namespace detail

#define WHIRL_PLAIN_FIELD(T, Kind)                                                             \
    template <>                                                                                \
    struct FieldTypeOf<T> {                                                                    \
        static const FieldType& Get() {                                                        \
            static const FieldType f = detail::Plain<T>(FieldKind::Kind, #T);                  \
            return f;                                                                          \
        }                                                                                      \
    };
WHIRL_PLAIN_FIELD(bool, Bool)
WHIRL_PLAIN_FIELD(int, Int)
WHIRL_PLAIN_FIELD(float, Float)
WHIRL_PLAIN_FIELD(std::string, String)
WHIRL_PLAIN_FIELD(Vector2, Vector2)
WHIRL_PLAIN_FIELD(Vector3, Vector3)
WHIRL_PLAIN_FIELD(Vector4, Vector4)
WHIRL_PLAIN_FIELD(Quaternion, Quaternion)
WHIRL_PLAIN_FIELD(Color, Color)
#undef WHIRL_PLAIN_FIELD

template <typename E>
    requires std::is_enum_v<E>
struct FieldTypeOf<E> {
    static const FieldType& Get() {
        static const FieldType f = [] {
            FieldType t = detail::Plain<E>(FieldKind::Enum, EnumTraits<E>::Get().name);
            t.enumeration = &EnumTraits<E>::Get();
            t.getEnum = [](const void* p) { return static_cast<int64_t>(*static_cast<const E*>(p)); };
            t.setEnum = [](void* p, int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
            return t;
        }();
        return f;
    }
};

/// Deliberately left undefined, so a std::vector<bool> field fails to compile here:
/// the vector packs bits and no element has an address to hand out. Use a
/// std::vector<int> (0 and 1) or a list of records with a bool field.
template <>
struct FieldTypeOf<std::vector<bool>>;

template <typename T>
struct FieldTypeOf<std::vector<T>> {
    static const FieldType& Get() {
        static const FieldType f = [] {
            FieldType t = detail::Plain<std::vector<T>>(FieldKind::List, "list");
            t.element = &FieldTypeFor<T>();
            t.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
            t.resize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
            t.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
            return t;
        }();
        return f;
    }
};

namespace detail {
template <typename T>
concept Record = requires { T::StaticType(); } && !std::is_base_of_v<Object, T>;
}

template <detail::Record T>
struct FieldTypeOf<T> {
    static const FieldType& Get() {
        static const FieldType f = [] {
            FieldType t = detail::Plain<T>(FieldKind::Record, "record");
            t.target = [] { return &T::StaticType(); };
            return t;
        }();
        return f;
    }
};

namespace detail {
// Ref<T> fields: T is SceneObject, Transform, a component or an asset. The kind is
// decided once T is complete (in the .cpp of the field's user), through these.
template <typename T>
FieldKind RefKind() {
    if constexpr (std::is_same_v<T, SceneObject>) return FieldKind::ObjectRef;
    else if constexpr (std::is_same_v<T, Transform>) return FieldKind::TransformRef;
    else if constexpr (std::is_base_of_v<Component, T>) return FieldKind::ComponentRef;
    else return FieldKind::AssetRef;
}
Object* TransformOwnerObject(Transform* t);
Transform* TransformOfObject(Object* o);
}  // namespace detail

template <typename T>
struct FieldTypeOf<Ref<T>> {
    static const FieldType& Get() {
        static const FieldType f = [] {
            FieldType t = detail::Plain<Ref<T>>(detail::RefKind<T>(), "ref");
            if constexpr (std::is_same_v<T, Transform>) {
                t.getRef = [](const void* p) -> Object* {
                    return detail::TransformOwnerObject(static_cast<const Ref<T>*>(p)->Get());
                };
                t.setRef = [](void* p, Object* o) {
                    Transform* tr = o ? detail::TransformOfObject(o) : nullptr;
                    if (o && !tr) return false;
                    *static_cast<Ref<T>*>(p) = Ref<T>(tr);
                    return true;
                };
            } else {
                t.target = [] { return &T::StaticType(); };
                t.getRef = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->Get(); };
                t.setRef = [](void* p, Object* o) {
                    T* typed = o ? dynamic_cast<T*>(o) : nullptr;
                    if (o && !typed) return false;
                    *static_cast<Ref<T>*>(p) = Ref<T>(typed);
                    return true;
                };
            }
            return t;
        }();
        return f;
    }
};

}  // namespace engine
