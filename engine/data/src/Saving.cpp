#include "engine/data/Saving.hpp"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <unordered_map>

#include "Diagnostics.hpp"
#include "FieldWalk.hpp"
#include "FileIo.hpp"
#include "Json.hpp"
#include "JsonWriter.hpp"
#include "TemplateTree.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector4.hpp"

namespace engine {
namespace {

using data::As;
using data::JsonOut;

// Default instances to compare against, made once per type for one save.
class Defaults {
public:
    // Calls type.create without a check, so callers test it first. The instance sits on the heap
    // behind a pointer, so the returned reference stays valid when later types make the map
    // rehash.
    Object& Of(const TypeDescription& type) {
        auto& slot = objects_[&type];
        if (!slot) slot = type.create();
        return *slot;
    }
    // A record's type is known only at run time, so it is held as void* with a deleter that calls
    // destroyRecord. The deleter keeps a reference to `type`, which must outlive this cache.
    void* RecordOf(const TypeDescription& type) {
        auto& slot = records_[&type];
        if (!slot) slot = Record(type.createRecord(), [&type](void* p) { type.destroyRecord(p); });
        return slot.get();
    }

private:
    using Record = std::unique_ptr<void, std::function<void(void*)>>;
    std::unordered_map<const TypeDescription*, std::unique_ptr<Object>> objects_;
    std::unordered_map<const TypeDescription*, Record> records_;
};

// Rounds to the nearest multiple of step: 89.9996 becomes 90 with step 1 as well as with step
// 0.001.
float Snap(float degrees, float step) {
    return std::round(degrees / step) * step;
}

// Euler degrees when some short form of them reads back as exactly this quaternion, so a
// hand-written [0, 90, 0] stays [0, 90, 0]; otherwise the four numbers. A transform
// normalises what it is given, a field keeps it as read: `normalised` says which.
JsonOut EncodeRotation(const Quaternion& q, bool normalised,
                       const std::function<JsonOut(float)>& number) {
    const Vector3 e = q.EulerAngles();
    // Tries whole degrees before thousandths, and within each the signed form before the unsigned:
    // 270 is tried as -90 first and as 270 next. The first form that reads back exactly wins.
    for (const float step : {1.0f, 0.001f}) {
        for (const bool signedAngles : {true, false}) {
            Vector3 c{Snap(e.x, step), Snap(e.y, step), Snap(e.z, step)};
            if (signedAngles) {
                for (float* a : {&c.x, &c.y, &c.z})
                    if (*a > 180.0f) *a -= 360.0f;
            }
            for (float* a : {&c.x, &c.y, &c.z})
                if (*a == 0.0f) *a = 0.0f;  // no "-0"
            const Quaternion read =
                normalised ? Quaternion::Euler(c).Normalized() : Quaternion::Euler(c);
            if (Quaternion::ExactlyEqual(read, q))
                return JsonOut::Array().Add(number(c.x)).Add(number(c.y)).Add(number(c.z));
        }
    }
    // No short form matched. `number` is called only for the form that is returned, so rejected
    // candidates add no problems.
    return JsonOut::Object()
        .Add("x", number(q.x))
        .Add("y", number(q.y))
        .Add("z", number(q.z))
        .Add("w", number(q.w));
}

class Writer {
public:
    // Keeps a reference, so the options must outlive the writer. The maps are keyed by address, so
    // the objects must also stay alive and unchanged from Index to the last WriteObject.
    explicit Writer(const SaveOptions& options) : options_(options) {}

    std::vector<std::string> problems;

    // Paths of every object and component of the saved tree, as the loader resolves them.
    void Index(const std::vector<const SceneObject*>& roots, bool scene) {
        for (const SceneObject* root : roots) {
            // A scene path starts with the root's name, so two roots sharing a name make every
            // path below them ambiguous. A template's paths are relative to its root: for
            // Robot/Body/Arm, the arm is "Body/Arm" in a template and "Robot/Body/Arm" in a scene,
            // and the template's root itself has an empty path.
            const bool unique = !scene || CountNamed(roots, root->Name()) == 1;
            IndexObject(*root, scene ? root->Name() : std::string(),
                        unique && ValidName(root->Name()));
        }
    }

    /// `shown` names the object in problems ("Robot/Body").
    JsonOut WriteObject(const SceneObject& object, const std::string& shown) {
        JsonOut out = JsonOut::Object();
        if (!ValidName(object.Name()))
            problems.push_back(fmt::format("{}: the name {} cannot be written (empty or with '/')",
                                           shown, data::QuoteJson(object.Name())));
        out.Add("name", JsonOut::String(object.Name()));
        if (object.Tag() != "Untagged") out.Add("tag", JsonOut::String(object.Tag()));
        if (object.Layer() != 0) out.Add("layer", Layer(object.Layer()));
        if (!object.IsActiveSelf()) out.Add("active", JsonOut::Bool(false));
        const Transform& t = object.GetTransform();
        // The negated test also holds for NaN, so a NaN coordinate is passed on to Number, which
        // reports it, instead of being taken for the default.
        if (!(t.LocalPosition().x == 0 && t.LocalPosition().y == 0 && t.LocalPosition().z == 0))
            out.Add("position", Vector(&t.LocalPosition().x, 3, shown + ": position"));
        if (!Quaternion::ExactlyEqual(t.LocalRotation(), Quaternion::Identity()))
            out.Add("rotation", Rotation(t.LocalRotation(), true, shown + ": rotation"));
        if (!(t.LocalScale().x == 1 && t.LocalScale().y == 1 && t.LocalScale().z == 1))
            out.Add("scale", Vector(&t.LocalScale().x, 3, shown + ": scale"));
        if (!object.Components().empty()) {
            JsonOut list = JsonOut::Array();
            for (const auto& c : object.Components()) list.Add(WriteComponent(*c, shown));
            out.Add("components", std::move(list));
        }
        if (object.ChildCount() > 0) {
            JsonOut list = JsonOut::Array();
            for (int i = 0; i < object.ChildCount(); ++i) {
                const SceneObject& child = object.Child(i);
                list.Add(WriteObject(child, fmt::format("{}/{}", shown, child.Name())));
            }
            out.Add("children", std::move(list));
        }
        return out;
    }

    // Appends to the `out` it is given, so what the caller put there, such as "type", stays in
    // front. type.create must be set, since the values are compared with a default instance.
    JsonOut WriteFields(Object& object, const TypeDescription& type, JsonOut out,
                        const std::string& where) {
        Object& defaults = defaults_.Of(type);
        for (const FieldDescription* f : data::CachedFields(type)) {
            void* value = FieldAddress(object, *f);
            if (data::ValuesEqual(*f->type, value, FieldAddress(defaults, *f))) continue;
            out.Add(f->name, Value(*f->type, value, fmt::format("{}.{}", where, f->name)));
        }
        return out;
    }

private:
    // `expressible` is false when the path cannot name the object alone; the path is kept even so,
    // for the message in Reference.
    struct Place {
        std::string path;
        bool expressible = false;
    };

    // '/' separates the names in a path, so a name holding one would read as two steps.
    static bool ValidName(const std::string& name) {
        return !name.empty() && name.find('/') == std::string::npos;
    }

    static int CountNamed(const std::vector<const SceneObject*>& list, const std::string& name) {
        int n = 0;
        for (const SceneObject* o : list) n += o->Name() == name;
        return n;
    }

    void IndexObject(const SceneObject& object, const std::string& path, bool expressible) {
        places_[&object] = {path, expressible};
        const auto& components = object.Components();
        for (size_t i = 0; i < components.size(); ++i) {
            const TypeDescription& type = components[i]->Type();
            // Counts the earlier components that also are of this type, derived types included.
            // With B derived from A, the list [B, A, B] gives "B", "A#1" and "B#1".
            int before = 0;
            for (size_t j = 0; j < i; ++j) before += components[j]->Type().IsA(type);
            componentSelectors_[components[i].get()] =
                before == 0 ? type.name : fmt::format("{}#{}", type.name, before);
        }
        for (int i = 0; i < object.ChildCount(); ++i) {
            const SceneObject& child = object.Child(i);
            // The child counts itself, so 1 means its name is unique among its siblings.
            // `expressible` is passed down, so an ambiguous object makes everything below it
            // ambiguous too.
            int sameName = 0;
            for (int j = 0; j < object.ChildCount(); ++j)
                sameName += object.Child(j).Name() == child.Name();
            const std::string childPath =
                path.empty() ? child.Name() : fmt::format("{}/{}", path, child.Name());
            IndexObject(child, childPath, expressible && sameName == 1 && ValidName(child.Name()));
        }
    }

    JsonOut WriteComponent(const Component& component, const std::string& objectPath) {
        auto& c = const_cast<Component&>(component);  // read only
        const TypeDescription& type = c.Type();
        // Checked before WriteFields, which would call type.create for the default instance. The
        // null keeps the component's place in the list.
        if (!type.create) {
            problems.push_back(fmt::format(
                "{}: {} cannot be made from data (no default constructor)", objectPath, type.name));
            return JsonOut::Null();
        }
        JsonOut out = JsonOut::Object();
        out.Add("type", JsonOut::String(type.name));
        return WriteFields(c, type, std::move(out), fmt::format("{}: {}", objectPath, type.name));
    }

    // Uses the name when the options carry settings and the layer has one, and the number
    // otherwise. `layer` indexes the array directly, so it must be a valid layer.
    JsonOut Layer(int layer) {
        if (options_.settings) {
            const std::string& name = options_.settings->layerNames[static_cast<size_t>(layer)];
            if (!name.empty()) return JsonOut::String(name);
        }
        return JsonOut::Integer(layer);
    }

    // JSON has no spelling for NaN or infinity. The 0 keeps the surrounding array or object well
    // formed, and the problem tells the caller that the value was lost.
    JsonOut Number(float value, const std::string& where) {
        if (!std::isfinite(value)) {
            problems.push_back(
                fmt::format("{}: {} cannot be written in a data file", where, value));
            return JsonOut::Integer(0);
        }
        return JsonOut::Number(value);
    }

    // Reads n consecutive floats, so callers pass the address of the first member of a vector or
    // colour.
    JsonOut Vector(const float* v, int n, const std::string& where) {
        JsonOut out = JsonOut::Array();
        for (int i = 0; i < n; ++i) out.Add(Number(v[i], where));
        return out;
    }

    JsonOut Rotation(const Quaternion& q, bool normalised, const std::string& where) {
        return EncodeRotation(q, normalised, [&](float x) { return Number(x, where); });
    }

    JsonOut Reference(const FieldType& type, void* at, const std::string& where) {
        Object* target = type.getRef(at);
        if (!target) return JsonOut::Null();
        if (type.kind == FieldKind::AssetRef) {
            const auto& asset = static_cast<const Asset&>(*target);
            if (asset.Path().empty()) {
                problems.push_back(
                    fmt::format("{}: refers to an asset made by code, which has no path", where));
                return JsonOut::Null();
            }
            return JsonOut::Object().Add("asset", JsonOut::String(asset.Path()));
        }
        const Object* object = target;
        std::string selector;
        // A component is named by its owner's path plus its selector, such as "B#1", so the path
        // lookup below uses the owner.
        if (type.kind == FieldKind::ComponentRef) {
            auto it = componentSelectors_.find(target);
            if (it == componentSelectors_.end()) return Outside(where);
            selector = it->second;
            object = &static_cast<const Component&>(*target).Owner();
        }
        // A target that was not indexed lies outside the saved tree. SaveAsset indexes nothing, so
        // there a reference to a scene object or component ends in Outside.
        auto it = places_.find(object);
        if (it == places_.end()) return Outside(where);
        if (!it->second.expressible) {
            problems.push_back(fmt::format(
                "{}: refers to {}, which no path names alone (two siblings share a name, "
                "or a name is empty or has '/')",
                where, data::QuoteJson(it->second.path)));
            return JsonOut::Null();
        }
        JsonOut out = JsonOut::Object().Add("object", JsonOut::String(it->second.path));
        if (!selector.empty()) out.Add("component", JsonOut::String(selector));
        return out;
    }

    // Written as the single bits; values were checked to hold named bits only, and a
    // bit no entry names alone stays a number so that nothing is lost.
    static JsonOut FlagList(const EnumDescription& flags, int64_t value) {
        // With entries 1, 2 and 4, the value 5 gives the names for 1 and 4. The value 9 leaves 8
        // over, so the list is dropped and the number 9 is written.
        JsonOut out = JsonOut::Array();
        int64_t left = value;
        for (const EnumEntry& e : flags.entries) {
            // Subtracting 1 flips the lowest set bit and those below it: 4 & 3 is 0, so 4 is a
            // single bit, while 6 & 5 is 4, so 6 is a combination and is skipped.
            const bool singleBit = e.value > 0 && (e.value & (e.value - 1)) == 0;
            if (singleBit && (left & e.value) != 0) {
                out.Add(JsonOut::String(e.name));
                left &= ~e.value;
            }
        }
        if (left != 0) return JsonOut::Integer(value);
        return out;
    }

    JsonOut Outside(const std::string& where) {
        problems.push_back(fmt::format("{}: refers to an object outside the saved objects", where));
        return JsonOut::Null();
    }

    JsonOut Value(const FieldType& type, void* at, const std::string& where) {
        switch (type.kind) {
            case FieldKind::Bool:
                return JsonOut::Bool(As<bool>(at));
            case FieldKind::Int:
                return JsonOut::Integer(As<int>(at));
            case FieldKind::Float:
                return Number(As<float>(at), where);
            case FieldKind::String:
                return JsonOut::String(As<std::string>(at));
            case FieldKind::Enum: {
                const int64_t value = type.getEnum(at);
                if (const EnumEntry* e = type.enumeration->FindByValue(value))
                    return JsonOut::String(e->name);
                if (type.enumeration->flags) return FlagList(*type.enumeration, value);
                problems.push_back(fmt::format("{}: the value {} has no name in {}", where, value,
                                               type.enumeration->name));
                return JsonOut::Null();
            }
            case FieldKind::Vector2:
                return Vector(&As<Vector2>(at).x, 2, where);
            case FieldKind::Vector3:
                return Vector(&As<Vector3>(at).x, 3, where);
            case FieldKind::Vector4:
                return Vector(&As<Vector4>(at).x, 4, where);
            case FieldKind::Quaternion:
                return Rotation(As<Quaternion>(at), false, where);
            case FieldKind::Color:
                return Vector(&As<Color>(at).r, 4, where);
            case FieldKind::ObjectRef:
            case FieldKind::TransformRef:
            case FieldKind::ComponentRef:
            case FieldKind::AssetRef:
                return Reference(type, at, where);
            case FieldKind::AssetLink: {
                const AssetLinkBase& link = *type.link(at);
                if (!link.IsSet()) return JsonOut::Null();
                return JsonOut::Object().Add("asset", JsonOut::String(link.Path()));
            }
            case FieldKind::List: {
                JsonOut out = JsonOut::Array();
                const size_t n = type.size(at);
                for (size_t i = 0; i < n; ++i)
                    out.Add(Value(*type.element, type.at(at, i), fmt::format("{}[{}]", where, i)));
                return out;
            }
            case FieldKind::Record: {
                const TypeDescription& record = *type.target();
                void* defaults = defaults_.RecordOf(record);
                JsonOut out = JsonOut::Object();
                for (const FieldDescription* f : record.AllFields()) {
                    void* value = f->access(at);
                    if (data::ValuesEqual(*f->type, value, f->access(defaults))) continue;
                    out.Add(f->name, Value(*f->type, value, fmt::format("{}.{}", where, f->name)));
                }
                return out;
            }
        }
        return JsonOut::Null();
    }

    const SaveOptions& options_;
    Defaults defaults_;
    std::unordered_map<const Object*, Place> places_;
    std::unordered_map<const Object*, std::string> componentSelectors_;
};

}  // namespace

SavedText SaveTemplate(const SceneObject& root, const SaveOptions& options) {
    Writer writer(options);
    writer.Index({&root}, false);
    JsonOut file = JsonOut::Object();
    file.Add("kind", JsonOut::String("template"));
    file.Add("root", writer.WriteObject(root, root.Name()));
    return {file.Print(), std::move(writer.problems)};
}

SavedText SaveScene(const Scene& scene, const SaveOptions& options) {
    Writer writer(options);
    // The roots are gathered before Index runs, because it compares each root's name with all the
    // others.
    std::vector<const SceneObject*> roots;
    for (int i = 0; i < scene.RootCount(); ++i) roots.push_back(&scene.Root(i));
    writer.Index(roots, true);
    JsonOut objects = JsonOut::Array();
    for (const SceneObject* root : roots) objects.Add(writer.WriteObject(*root, root->Name()));
    JsonOut file = JsonOut::Object();
    file.Add("kind", JsonOut::String("scene"));
    file.Add("objects", std::move(objects));
    return {file.Print(), std::move(writer.problems)};
}

SavedText SaveAsset(const Asset& asset) {
    SaveOptions options;
    Writer writer(options);
    auto& a = const_cast<Asset&>(asset);  // read only
    const TypeDescription& type = a.Type();
    JsonOut file = JsonOut::Object();
    file.Add("kind", JsonOut::String("asset"));
    file.Add("type", JsonOut::String(type.name));
    // Without `create` there is no default instance to compare with, so "fields" is left out and
    // the problem recorded.
    if (!type.create)
        writer.problems.push_back(fmt::format("{} cannot be made from data", type.name));
    else
        file.Add("fields", writer.WriteFields(a, type, JsonOut::Object(), type.name));
    return {file.Print(), std::move(writer.problems)};
}

bool WriteSaved(const SavedText& saved, const std::filesystem::path& file,
                std::vector<std::string>* problems) {
    data::Diagnostics diagnostics;
    std::string error;
    if (!saved.Ok()) {
        for (const std::string& p : saved.problems) diagnostics.Add(file.string(), 0, p);
    } else if (!data::WriteFileAtomically(file, saved.text, error)) {
        diagnostics.Add(file.string(), 0, error);
    }
    const bool ok = diagnostics.Count() == 0;
    diagnostics.Deliver(problems);
    return ok;
}

}  // namespace engine
