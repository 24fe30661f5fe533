#include "engine/data/TypeListing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <set>

#include "FieldWalk.hpp"
#include "engine/core/Object.hpp"

namespace engine {
namespace {

std::string_view CategoryName(TypeCategory category) {
    switch (category) {
        case TypeCategory::Component:
            return "component";
        case TypeCategory::Asset:
            return "data asset";
        case TypeCategory::Record:
            return "record";
        case TypeCategory::Abstract:
            return "abstract";
    }
    // Reached only by a value that matches no case above.
    return "?";
}

std::string Names(const EnumDescription& e) {
    std::string out;
    for (const EnumEntry& entry : e.entries)
        out += fmt::format("{}{}", out.empty() ? "" : ", ", entry.name);
    return out;
}

// How a value of the type is written in data.
std::string Form(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Enum:
            return fmt::format("{} of {} ({})", type.enumeration->flags ? "flags" : "one",
                               type.enumeration->name, Names(*type.enumeration));
        case FieldKind::ObjectRef:
            return "reference to an object";
        case FieldKind::TransformRef:
            return "reference to an object's transform";
        case FieldKind::ComponentRef:
            return fmt::format("reference to a {} component", type.target()->name);
        case FieldKind::AssetRef:
            return fmt::format("reference to a {} asset", type.target()->name);
        case FieldKind::AssetLink:
            return fmt::format("link to a {} asset, loaded on first use", type.target()->name);
        case FieldKind::List:
            return fmt::format("list of {}", Form(*type.element));
        case FieldKind::Record:
            return fmt::format("record {}", type.target()->name);
        default:
            return std::string(ToString(type.kind));
    }
}

// Reads n adjacent floats starting at v. Callers pass the address of the first component, so the
// math types must store their components side by side in printing order. The values 0.5, 1.5 and
// 2.5 give "[0.5, 1.5, 2.5]".
std::string Floats(const float* v, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += fmt::format("{}{}", i ? ", " : "", v[i]);
    return out + "]";
}

// The default as data would write it; lists and records only say what they hold.
std::string Value(const FieldType& type, const void* at) {
    switch (type.kind) {
        case FieldKind::Bool:
            return data::As<bool>(at) ? "true" : "false";
        case FieldKind::Int:
            return fmt::format("{}", data::As<int>(at));
        case FieldKind::Float:
            return fmt::format("{}", data::As<float>(at));
        case FieldKind::String:
            return fmt::format("\"{}\"", data::As<std::string>(at));
        case FieldKind::Enum: {
            const int64_t v = type.getEnum(at);
            const EnumEntry* e = type.enumeration->FindByValue(v);
            return e ? std::string(e->name) : fmt::format("{}", v);
        }
        case FieldKind::Vector2:
            return Floats(&data::As<Vector2>(at).x, 2);
        case FieldKind::Vector3:
            return Floats(&data::As<Vector3>(at).x, 3);
        case FieldKind::Vector4:
            return Floats(&data::As<Vector4>(at).x, 4);
        case FieldKind::Quaternion:
            return Floats(&data::As<Quaternion>(at).x, 4);
        case FieldKind::Color:
            return Floats(&data::As<Color>(at).r, 4);
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::AssetRef:
            return type.getRef(at) ? "set" : "null";
        case FieldKind::AssetLink: {
            const AssetLinkBase& link = *type.link(const_cast<void*>(at));
            return link.IsSet() ? "\"" + link.Path() + "\"" : std::string("null");
        }
        case FieldKind::List: {
            const size_t n = type.size(const_cast<void*>(at));
            return n == 0 ? "[]" : fmt::format("{} element(s)", n);
        }
        case FieldKind::Record:
            return "{...}";
    }
    return "?";
}

std::string Options(const FieldDescription& f) {
    std::string out;
    const auto add = [&](std::string s) { out += ", " + std::move(s); };
    if (f.range) add(f.range->Describe());
    if (f.flagNames)
        add(fmt::format("bits of {} ({}), written as a list of names", f.flagNames->name,
                        Names(*f.flagNames)));
    if (f.layerMask) add("layer mask: a list of layer names or a number");
    if (f.acyclic) add("must not lead back to where it starts");
    if (f.required)
        add(f.type->kind == FieldKind::List ? "required (at least one entry, none null)"
                                            : "required");
    return out;
}

// A default instance whose field values are read; null for abstract types.
struct Defaults {
    // A record is created as untyped memory and an object as an owned Object, so at most one of
    // the two members is set. When the type has no matching create function both stay null.
    explicit Defaults(const TypeDescription& type) : type_(type) {
        if (type.category == TypeCategory::Record && type.createRecord)
            record_ = type.createRecord();
        else if (type.create)
            object_ = type.create();
    }
    // The record pointer is untyped and only the type knows how to free it. The type description
    // must therefore outlive this instance, and a type with createRecord needs destroyRecord as
    // well.
    ~Defaults() {
        if (record_) type_.destroyRecord(record_);
    }
    // A copy would hold the same record pointer and destroy it a second time.
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // The address lies inside the held instance, so it must not be used after this object is gone.
    // Null tells Describe to leave out the " = " part.
    const void* Of(const FieldDescription& f) {
        if (record_) return f.access(record_);
        if (object_) return FieldAddress(*object_, f);
        return nullptr;
    }

private:
    const TypeDescription& type_;
    void* record_ = nullptr;
    std::unique_ptr<Object> object_;
};

// Looks through nested lists to the record at the bottom, but not into that record's own fields.
// The same record may be added more than once; DescribeRecords drops repeats.
void RecordsUsed(const FieldType& type, std::vector<const TypeDescription*>& out) {
    if (type.kind == FieldKind::List) return RecordsUsed(*type.element, out);
    if (type.kind == FieldKind::Record) out.push_back(type.target());
}

void Describe(const TypeDescription& type, std::string& out) {
    out += type.name;
    out += fmt::format(" ({}", CategoryName(type.category));
    if (type.base) out += fmt::format(", base {}", type.base->name);
    out += ")\n";
    // One instance serves all the fields of the block and is destroyed when Describe returns.
    Defaults defaults(type);
    for (const FieldDescription* f : type.AllFields()) {
        out += fmt::format("  {}: {}", f->name, Form(*f->type));
        if (const void* value = defaults.Of(*f)) out += " = " + Value(*f->type, value);
        out += Options(*f);
        if (!f->help.empty()) out += " - " + f->help;
        out += "\n";
    }
    // Operations are collected by walking from the type itself up through its bases, so its own
    // come before inherited ones.
    for (const TypeDescription* t = &type; t; t = t->base)
        for (const OperationDescription& op : t->operations)
            out += fmt::format("  operation {}({})\n", op.name,
                               op.argument == ArgumentKind::None ? "" : ToString(op.argument));
}

// The records the types use, each once and not the types themselves, so that a
// hand-written record value can be looked up too.
void DescribeRecords(const std::vector<const TypeDescription*>& users, std::string& out) {
    // Starting with the users marked as done keeps a record that already has its own block from
    // being printed again.
    std::set<const TypeDescription*> done(users.begin(), users.end());
    std::vector<const TypeDescription*> pending;
    for (const TypeDescription* type : users)
        for (const FieldDescription* f : type->AllFields()) RecordsUsed(*f->type, pending);
    // Records are taken from the back, so the order is reversed to describe the first one found
    // first.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const TypeDescription* record = pending.back();
        pending.pop_back();
        // A record can be waiting several times, or lead back to itself through a list. Only the
        // first visit passes this test, which is also what ends the loop.
        if (!done.insert(record).second) continue;
        out += "\n";
        Describe(*record, out);
        std::vector<const TypeDescription*> inner;
        for (const FieldDescription* f : record->AllFields()) RecordsUsed(*f->type, inner);
        // Pushed in reverse so that inner records follow right after the record using them. If a
        // type uses R1 and R2, and R1 uses R3, the order is R1, R3, R2.
        pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
}

}  // namespace

std::string DescribeType(const TypeDescription& type) {
    std::string out;
    Describe(type, out);
    DescribeRecords({&type}, out);
    return out;
}

std::string DescribeTypes(const TypeRegistry& types) {
    std::string out;
    const std::vector<const TypeDescription*> all = types.All();
    for (const TypeDescription* type : all) {
        if (!out.empty()) out += "\n";
        Describe(*type, out);
    }
    // Runs after all the types, so records outside the registry's list end up together at the end.
    DescribeRecords(all, out);
    return out;
}

std::optional<std::string> DescribeType(const TypeRegistry& types, std::string_view name) {
    const TypeDescription* type = types.Find(name);
    // An unknown name gives no value rather than an empty text, so the caller can tell the two
    // apart.
    if (!type) return std::nullopt;
    return DescribeType(*type);
}

}  // namespace engine
