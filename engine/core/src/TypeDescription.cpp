#include "engine/core/TypeDescription.hpp"

#include "engine/core/Asset.hpp"
#include "engine/core/Component.hpp"

namespace engine {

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
    }
    return "?";
}

const EnumEntry* EnumDescription::FindByName(std::string_view n) const {
    for (const EnumEntry& e : entries)
        if (e.name == n) return &e;
    return nullptr;
}

const EnumEntry* EnumDescription::FindByValue(int64_t v) const {
    for (const EnumEntry& e : entries)
        if (e.value == v) return &e;
    return nullptr;
}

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

const std::vector<const FieldDescription*>& TypeDescription::AllFields() const {
    if (allFieldsReady_) return allFields_;
    std::vector<const TypeDescription*> chain;
    for (const TypeDescription* t = this; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldDescription& f : (*it)->fields) allFields_.push_back(&f);
    allFieldsReady_ = true;
    return allFields_;
}

void* FieldAddress(Object& object, const FieldDescription& field) {
    return field.access(field.selfOf(&object));
}

namespace {

// A missing argument is accepted where an object is expected (a null object), and an
// integer where a float is; anything else must match exactly.
bool FitArgument(ArgumentKind kind, const OperationArgument& in, OperationArgument& out) {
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
            if (std::holds_alternative<Object*>(in)) out = in;
            else if (std::holds_alternative<std::monostate>(in)) out = static_cast<Object*>(nullptr);
            else return false;
            return true;
    }
    return false;
}

}  // namespace

bool CallOperation(Object& object, const OperationDescription& op, const OperationArgument& arg) {
    OperationArgument fitted;
    if (!FitArgument(op.argument, arg, fitted)) return false;
    op.invoke(object, fitted);
    return true;
}

void CopyFields(const TypeDescription& type, Object& dst, Object& src) {
    for (const FieldDescription* f : type.AllFields())
        f->type->copy(FieldAddress(dst, *f), FieldAddress(src, *f));
}

}  // namespace engine
