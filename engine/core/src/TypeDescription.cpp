#include "engine/core/TypeDescription.hpp"

#include "engine/core/Asset.hpp"
#include "engine/core/Component.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

// Built on first use, so other descriptions can refer to it during static initialization in
// whatever order that happens. Its address is the identity of the type.
const TypeDescription& Object::StaticType() {
    static const TypeDescription root = [] {
        TypeDescription d;
        d.name = "Object";
        return d;
    }();
    return root;
}

std::string_view ToString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "string";
        case FieldKind::Enum: return "enum";
        case FieldKind::Vector2: return "Vector2";
        case FieldKind::Vector3: return "Vector3";
        case FieldKind::Vector4: return "Vector4";
        case FieldKind::Quaternion: return "Quaternion";
        case FieldKind::Color: return "Color";
        case FieldKind::ObjectRef: return "object reference";
        case FieldKind::TransformRef: return "transform reference";
        case FieldKind::ComponentRef: return "component reference";
        case FieldKind::AssetRef: return "asset reference";
        case FieldKind::AssetLink: return "asset link (loaded on first use)";
        case FieldKind::List: return "list";
        case FieldKind::Record: return "record";
    }
    return "?";
}

std::string_view ToString(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None: return "no argument";
        case ArgumentKind::Int: return "an int";
        case ArgumentKind::Float: return "a float";
        case ArgumentKind::String: return "a string";
        case ArgumentKind::Object: return "an object";
        case ArgumentKind::Bool: return "true or false";
    }
    return "?";
}

const EnumEntry* EnumDescription::FindByName(std::string_view n) const {
    for (const EnumEntry& e : entries)
        if (e.name == n) return &e;
    return nullptr;
}

// Entries of 1, 2 and 4 give 7; an enum without entries gives 0.
int64_t EnumDescription::AllBits() const {
    int64_t bits = 0;
    for (const EnumEntry& e : entries) bits |= e.value;
    return bits;
}

// The first entry wins when two share a value. A combination of flags is not taken apart: with
// entries 1 and 2, asking for 3 gives null.
const EnumEntry* EnumDescription::FindByValue(int64_t v) const {
    for (const EnumEntry& e : entries)
        if (e.value == v) return &e;
    return nullptr;
}

// A type is also its own kind. Descriptions are compared by address, not by name, so a second
// description of the same class would not match.
bool TypeDescription::IsA(const TypeDescription& other) const {
    for (const TypeDescription* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

bool TypeDescription::IsComponent() const { return IsA(Component::StaticType()); }
bool TypeDescription::IsAsset() const { return IsA(Asset::StaticType()); }

bool TypeDescription::HasTag(std::string_view tag) const {
    for (const TypeDescription* t = this; t; t = t->base)
        for (const std::string& own : t->tags)
            if (own == tag) return true;
    return false;
}

// The most derived type is searched first, so a field hides one of the same name in a base.
// AllFields still lists both.
const FieldDescription* TypeDescription::FindField(std::string_view fieldName) const {
    for (const TypeDescription* t = this; t; t = t->base)
        for (const FieldDescription& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationDescription* TypeDescription::FindOperation(std::string_view operationName) const {
    for (const TypeDescription* t = this; t; t = t->base)
        for (const OperationDescription& op : t->operations)
            if (op.name == operationName) return &op;
    return nullptr;
}

// The list is built once, fields of the root first and the type's own last. It holds pointers into
// the field lists of the whole chain, so those must be complete before the first call: a field
// added later would not appear.
const std::vector<const FieldDescription*>& TypeDescription::AllFields() const {
    if (allFieldsReady_) return allFields_;
    std::vector<const TypeDescription*> chain;
    for (const TypeDescription* t = this; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldDescription& f : (*it)->fields) allFields_.push_back(&f);
    allFieldsReady_ = true;
    return allFields_;
}

// Two steps: selfOf turns the Object pointer into the one that access expects, and access finds
// the field from there. The object must be of a type that has the field.
void* FieldAddress(Object& object, const FieldDescription& field) {
    return field.access(field.selfOf(&object));
}

namespace {

// A missing argument is accepted where an object is expected (a null object), and an
// integer where a float is; anything else must match exactly.
bool FitArgument(ArgumentKind kind, const OperationArgument& in, OperationArgument& out) {
    // Writes out only on success. An operation without an argument accepts whatever is given and
    // drops it. An int 3 given for a float becomes 3.0f, while a float given for an int is refused
    // rather than rounded.
    switch (kind) {
        case ArgumentKind::None: out = std::monostate{}; return true;
        case ArgumentKind::Int:
            if (!std::holds_alternative<int>(in)) return false;
            out = in;
            return true;
        case ArgumentKind::Float:
            if (std::holds_alternative<float>(in)) out = in;
            else if (std::holds_alternative<int>(in)) out = static_cast<float>(std::get<int>(in));
            else return false;
            return true;
        case ArgumentKind::String:
            if (!std::holds_alternative<std::string>(in)) return false;
            out = in;
            return true;
        case ArgumentKind::Object:
            // The empty argument is turned into a typed null, so the operation finds an Object* in
            // the variant either way.
            if (std::holds_alternative<Object*>(in)) out = in;
            else if (std::holds_alternative<std::monostate>(in)) out = static_cast<Object*>(nullptr);
            else return false;
            return true;
        case ArgumentKind::Bool:
            if (!std::holds_alternative<bool>(in)) return false;
            out = in;
            return true;
    }
    return false;
}

}  // namespace

// An object of another described class than the operation takes would reach it as null.
bool ObjectFits(const OperationDescription& op, const OperationArgument& fitted) {
    // Expects an argument that has already been fitted. Operations that name no object class take
    // any object, and null fits every class.
    if (!op.objectType || !std::holds_alternative<Object*>(fitted)) return true;
    const Object* given = std::get<Object*>(fitted);
    return !given || given->Type().IsA(*op.objectType());
}

// The same two tests as CallOperation without the call, so a caller can find out beforehand
// whether the argument would be refused.
bool ArgumentFits(const OperationDescription& op, const OperationArgument& arg) {
    OperationArgument fitted;
    return FitArgument(op.argument, arg, fitted) && ObjectFits(op, fitted);
}

// False means that the operation was not invoked at all. It receives the fitted argument, not the
// one passed in. Whether the operation belongs to the object's type is left to the caller.
bool CallOperation(Object& object, const OperationDescription& op, const OperationArgument& arg) {
    OperationArgument fitted;
    if (!FitArgument(op.argument, arg, fitted) || !ObjectFits(op, fitted)) return false;
    op.invoke(object, fitted);
    return true;
}

// Null stands both for an empty reference and for a field type that is no reference; the caller
// cannot tell them apart from the result.
const TypeDescription* CheckReport::ReferenceTarget(const void* ref, const FieldType& type) const {
    Object* target = type.getRef ? type.getRef(ref) : nullptr;
    return target ? &target->Type() : nullptr;
}

// Recursing before the type's own check runs the checks from the root down, so the report lists
// problems of a base first. Every level gets the same unadjusted address.
void RunChecks(const TypeDescription& type, const void* value, CheckReport& report) {
    if (type.base) RunChecks(*type.base, value, report);
    if (type.check) type.check(value, report);
}

void RunChecks(const Object& object, CheckReport& report) {
    RunChecks(object.Type(), static_cast<const void*>(&object), report);
}

// The upper bound is always part of the range, the lower one only without lowExclusive: for an
// exclusive low of 0 and a high of 1, 0 is outside and 1 inside.
bool FieldRange::Contains(double v) const {
    if (std::isnan(v)) return false;
    return (lowExclusive ? v > low : v >= low) && v <= high;
}

std::string FieldRange::Describe() const {
    if (lowExclusive) return fmt::format("greater than {} and at most {}", low, high);
    return fmt::format("from {} to {}", low, high);
}

namespace detail {

// The text may not end in a null character, hence the explicit length in the format. Since this
// never returns, the setters below go on without a return after calling it.
[[noreturn]] void DescriptionFault(const TypeDescription& d, std::string_view what) {
    std::fprintf(stderr, "type description of %s: %.*s\n", d.name.c_str(),
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

namespace {

// Options carry no field name, so their place in the description decides what they apply to.
FieldDescription& LastField(TypeDescription& d, std::string_view option) {
    if (d.fields.empty()) DescriptionFault(d, fmt::format("{} comes before any field", option));
    return d.fields.back();
}

// Lists are judged by their innermost element, so a list of lists of floats counts. Enums,
// quaternions and colors do not, although they are stored as numbers.
bool Numeric(const FieldType& t) {
    switch (t.kind) {
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::Vector2:
        case FieldKind::Vector3:
        case FieldKind::Vector4:
            return true;
        case FieldKind::List:
            return Numeric(*t.element);
        default:
            return false;
    }
}

bool IntOrIntList(const FieldType& t) {
    return t.kind == FieldKind::Int || (t.kind == FieldKind::List && IntOrIntList(*t.element));
}

bool Reference(const FieldType& t) {
    switch (t.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::AssetRef:
            return true;
        case FieldKind::List:
            return Reference(*t.element);
        default:
            return false;
    }
}

// What Required() fits: anything that can be left pointing at nothing.
bool Referring(const FieldType& t) {
    if (t.kind == FieldKind::AssetLink) return true;
    if (t.kind == FieldKind::List) return Referring(*t.element);
    return Reference(t);
}

}  // namespace

void SetRange(TypeDescription& d, FieldRange range) {
    FieldDescription& f = LastField(d, "Range");
    if (!Numeric(*f.type))
        DescriptionFault(d, fmt::format("field {} is of kind {}; only numbers take a range", f.name,
                                        ToString(f.type->kind)));
    // The finite test also catches NaN, which the comparison alone would let through because it is
    // false for NaN. Equal bounds are accepted.
    if (!std::isfinite(range.low) || !std::isfinite(range.high) || range.low > range.high)
        DescriptionFault(d, fmt::format("field {} has an empty range", f.name));
    f.range = range;
}

// Only the address of the names is kept, so they must live as long as the description.
void SetFlagNames(TypeDescription& d, const EnumDescription& names) {
    FieldDescription& f = LastField(d, "Flags");
    if (!IntOrIntList(*f.type))
        DescriptionFault(d, fmt::format("field {} is of kind {}; flags name the bits of an int", f.name,
                                        ToString(f.type->kind)));
    if (!names.flags)
        DescriptionFault(d, fmt::format("field {}: {} is not declared with WHIRL_FLAGS", f.name,
                                        names.name));
    f.flagNames = &names;
}

void SetLayerMask(TypeDescription& d) {
    FieldDescription& f = LastField(d, "LayerMask");
    if (!IntOrIntList(*f.type))
        DescriptionFault(d, fmt::format("field {} is of kind {}; a layer mask is an int", f.name,
                                        ToString(f.type->kind)));
    f.layerMask = true;
}

// This only marks the field; no search for cycles happens here.
void SetAcyclic(TypeDescription& d) {
    FieldDescription& f = LastField(d, "Acyclic");
    if (!Reference(*f.type))
        DescriptionFault(d, fmt::format("field {} is of kind {}; only references can form cycles",
                                        f.name, ToString(f.type->kind)));
    f.acyclic = true;
}

void SetRequired(TypeDescription& d) {
    FieldDescription& f = LastField(d, "Required");
    if (!Referring(*f.type))
        DescriptionFault(d, fmt::format("field {} is of kind {}; only references and asset links "
                                        "can be required",
                                        f.name, ToString(f.type->kind)));
    f.required = true;
}

}  // namespace detail

// Copies described fields only, so other members of dst keep their values. Both objects must be of
// the given type; passing a base type copies just the part that belongs to it.
void CopyFields(const TypeDescription& type, Object& dst, Object& src) {
    for (const FieldDescription* f : type.AllFields())
        f->type->copy(FieldAddress(dst, *f), FieldAddress(src, *f));
}

}  // namespace engine
