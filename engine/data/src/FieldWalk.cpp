#include "FieldWalk.hpp"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector4.hpp"

namespace engine::data {

// A locator counts as its own prefix, and an empty prefix matches every locator.
bool StartsWith(const FieldLocator& locator, const FieldLocator& prefix) {
    if (prefix.size() > locator.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!(locator[i] == prefix[i])) return false;
    return true;
}

void* Locate(Object& object, const FieldLocator& locator, const FieldType*& type) {
    void* at = nullptr;
    type = nullptr;
    // After each step, type describes the value that at points to. For targets[2].x the first step
    // finds the list in the object, the index step moves to element 2 and takes the element type,
    // and the last step finds x inside that record. An empty locator leaves both null.
    for (const FieldStep& step : locator) {
        if (step.field) {
            // Only the first field is looked up from the Object itself; later ones start from the
            // address reached so far.
            at = at ? step.field->access(at) : FieldAddress(object, *step.field);
            type = step.field->type;
        } else {
            // A locator that starts with an index fails here too, as type is still null. On
            // failure type can be left non-null, so the returned address is what tells success.
            if (!type || type->kind != FieldKind::List || step.index >= type->size(at))
                return nullptr;
            at = type->at(at, step.index);
            type = type->element;
        }
    }
    return at;
}

std::string LocatorLabel(std::string_view typeName, const FieldLocator& locator) {
    std::string out(typeName);
    for (const FieldStep& step : locator) {
        // With an empty typeName the first field gets no leading dot, as in "targets[2].x".
        if (step.field && out.empty())
            out = step.field->name;
        else if (step.field)
            out += fmt::format(".{}", step.field->name);
        else
            out += fmt::format("[{}]", step.index);
    }
    return out;
}

bool ValuesEqual(const FieldType& type, const void* a, const void* b) {
    switch (type.kind) {
        case FieldKind::Bool:
            return As<bool>(a) == As<bool>(b);
        case FieldKind::Int:
            return As<int>(a) == As<int>(b);
        case FieldKind::Float:
            return As<float>(a) == As<float>(b);
        case FieldKind::String:
            return As<std::string>(a) == As<std::string>(b);
        case FieldKind::Enum:
            return type.getEnum(a) == type.getEnum(b);
        case FieldKind::Vector2: {
            const auto &x = As<Vector2>(a), &y = As<Vector2>(b);
            return x.x == y.x && x.y == y.y;
        }
        case FieldKind::Vector3: {
            const auto &x = As<Vector3>(a), &y = As<Vector3>(b);
            return x.x == y.x && x.y == y.y && x.z == y.z;
        }
        case FieldKind::Vector4: {
            const auto &x = As<Vector4>(a), &y = As<Vector4>(b);
            return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
        }
        case FieldKind::Quaternion:
            return Quaternion::ExactlyEqual(As<Quaternion>(a), As<Quaternion>(b));
        case FieldKind::Color: {
            const auto &x = As<Color>(a), &y = As<Color>(b);
            return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::AssetRef:
            return type.getRef(a) == type.getRef(b);
        case FieldKind::AssetLink: {
            AssetLinkBase* x = type.link(const_cast<void*>(a));
            AssetLinkBase* y = type.link(const_cast<void*>(b));
            return x->Path() == y->Path() && x->Source() == y->Source();
        }
        case FieldKind::List: {
            // The accessors take mutable pointers; nothing is written through them here.
            void* x = const_cast<void*>(a);
            void* y = const_cast<void*>(b);
            const size_t n = type.size(x);
            if (n != type.size(y)) return false;
            for (size_t i = 0; i < n; ++i)
                if (!ValuesEqual(*type.element, type.at(x, i), type.at(y, i))) return false;
            return true;
        }
        case FieldKind::Record: {
            for (const FieldDescription* f : type.target()->AllFields())
                if (!ValuesEqual(*f->type, f->access(const_cast<void*>(a)),
                                 f->access(const_cast<void*>(b))))
                    return false;
            return true;
        }
    }
    return false;
}

namespace {

// Records may (through lists) contain themselves only by pointer, which fields cannot
// express, so the recursion below always ends. The answers are cached per field type.
std::unordered_map<const FieldType*, bool>& RefCache() {
    static std::unordered_map<const FieldType*, bool> cache;
    return cache;
}

}  // namespace

bool HoldsObjectRefs(const TypeDescription& type) {
    for (const FieldDescription* f : type.AllFields())
        if (HoldsObjectRefs(*f->type)) return true;
    return false;
}

bool HoldsObjectRefs(const FieldType& type) {
    // Asset references do not count here; they fall through to the next test and give false.
    if (IsObjectRefKind(type.kind)) return true;
    if (type.kind != FieldKind::List && type.kind != FieldKind::Record) return false;
    auto& cache = RefCache();
    if (auto it = cache.find(&type); it != cache.end()) return it->second;
    // The recursion may insert into the same map, so no iterator is held across it and the answer
    // is stored afterwards.
    const bool holds = type.kind == FieldKind::List ? HoldsObjectRefs(*type.element)
                                                    : HoldsObjectRefs(*type.target());
    cache.emplace(&type, holds);
    return holds;
}

}  // namespace engine::data
