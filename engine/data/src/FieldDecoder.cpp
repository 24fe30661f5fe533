#include "FieldDecoder.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Suggestions.hpp"
#include "engine/core/Asset.hpp"
#include "engine/data/ProjectSettings.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector4.hpp"

namespace engine::data {
namespace {

std::string FieldNames(const TypeDescription& type) {
    std::string out;
    for (const FieldDescription* f : type.AllFields()) {
        if (!out.empty()) out += ", ";
        out += f->name;
    }
    return out.empty() ? "none" : out;
}

/// "no field "x"; did you mean "y"? (its fields: ...)" for a key the type does not have.
std::string NoField(std::string_view key, const TypeDescription& type) {
    std::vector<std::string_view> names;
    for (const FieldDescription* f : type.AllFields()) names.push_back(f->name);
    return fmt::format("no field {}{} (its fields: {})", QuoteJson(key), DidYouMean(key, names),
                       FieldNames(type));
}

std::string EnumNames(const EnumDescription& e) {
    std::string out;
    for (const EnumEntry& entry : e.entries) {
        if (!out.empty()) out += ", ";
        out += entry.name;
    }
    return out;
}

/// " (for 0-255 values write [0.1, 0.2, 0.3] or "#1A334D")" when every component reads
/// as a byte (a whole number 0-255); empty otherwise. An alpha of 0-1 beside 0-255 colour
/// bytes is taken as already meant 0-1.
std::string ColourHint(const float* c, size_t count) {
    std::string scaled, hex = "#";
    for (size_t i = 0; i < count; ++i) {
        const bool alphaAsIs = i == 3 && c[i] <= 1.0f && c[i] >= 0.0f;
        if (!alphaAsIs && (!(c[i] >= 0.0f && c[i] <= 255.0f) || c[i] != std::floor(c[i])))
            return {};
        const float unit = alphaAsIs ? c[i] : c[i] / 255.0f;
        if (i > 0) scaled += ", ";
        scaled += fmt::format("{:.3g}", unit);
        const long byte = std::lround(unit * 255.0f);
        if (i < 3 || byte != 255) hex += fmt::format("{:02X}", static_cast<unsigned>(byte));
    }
    return fmt::format(" (for 0-255 values write [{}] or \"{}\")", scaled, hex);
}

// The keys of a reference object must be exactly these (the second is optional).
bool OnlyKeys(const JsonValue& v, std::string_view required, std::string_view optional) {
    // A missing required key leaves found false, and an unlisted key ends the check at once. An
    // empty optional permits no second key, so "component" is refused for a plain object
    // reference.
    bool found = false;
    for (const JsonValue& m : v.items) {
        if (m.key == required)
            found = true;
        else if (optional.empty() || m.key != optional)
            return false;
    }
    return found;
}

}  // namespace

std::string FieldDecoder::Where() const {
    const std::string label = LocatorLabel(typeName_, locator_);
    if (label.empty()) return std::string(objectPath_);
    return objectPath_.empty() ? label : fmt::format("{}: {}", objectPath_, label);
}

bool FieldDecoder::Fail(const JsonValue& at, std::string_view what) {
    diagnostics_.Add(file_, at.line, fmt::format("{}: {}", Where(), what));
    return false;
}

bool FieldDecoder::Expected(const JsonValue& at, std::string_view expected) {
    return Fail(at, fmt::format("expected {}, found {}", expected, DescribeJson(at)));
}

bool FieldDecoder::DecodeFields(const JsonValue& json, const TypeDescription& type, Object& object,
                                std::string_view objectPath,
                                std::span<const std::string_view> reserved) {
    objectPath_ = objectPath;
    typeName_ = type.name;
    bool ok = true;
    for (const JsonValue& member : json.items) {
        if (std::find(reserved.begin(), reserved.end(), member.key) != reserved.end()) continue;
        const FieldDescription* field = type.FindField(member.key);
        if (!field) {
            locator_.clear();
            ok = Fail(member, NoField(member.key, type));
            continue;
        }
        locator_.assign(1, FieldStep{field, 0});
        field_ = field;
        ok = DecodeValue(member, *field->type, FieldAddress(object, *field)) && ok;
    }
    locator_.clear();
    field_ = nullptr;
    return ok;
}

bool FieldDecoder::DecodeRecordFields(const JsonValue& json, const TypeDescription& record,
                                      void* at, std::string_view objectPath,
                                      std::span<const std::string_view> reserved) {
    objectPath_ = objectPath;
    typeName_ = {};
    bool ok = true;
    for (const JsonValue& member : json.items) {
        if (std::find(reserved.begin(), reserved.end(), member.key) != reserved.end()) continue;
        const FieldDescription* field = record.FindField(member.key);
        if (!field) {
            locator_.clear();
            ok = Fail(member, NoField(member.key, record));
            continue;
        }
        locator_.assign(1, FieldStep{field, 0});
        field_ = field;
        ok = DecodeValue(member, *field->type, field->access(at)) && ok;
    }
    locator_.clear();
    field_ = nullptr;
    return ok;
}

bool FieldDecoder::DecodeValue(const JsonValue& v, const FieldType& type, void* at) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (v.type != JsonType::Bool) return Expected(v, "true or false");
            As<bool>(at) = v.boolean;
            return true;
        case FieldKind::Int:
            if (field_ && (field_->flagNames || field_->layerMask)) {
                int64_t bits = 0;
                if (!DecodeBits(v, field_->flagNames, bits)) return false;
                As<int>(at) = static_cast<int>(static_cast<uint32_t>(bits));
                return true;
            }
            return DecodeInt(v, As<int>(at));
        case FieldKind::Float:
            return DecodeFloat(v, As<float>(at));
        case FieldKind::String:
            if (!v.IsString()) return Expected(v, "a string");
            As<std::string>(at) = std::string(v.text);
            return true;
        case FieldKind::Enum:
            return DecodeEnum(v, type, at);
        case FieldKind::Vector2:
            return DecodeFloats(v, &As<Vector2>(at).x, 2, "[x, y]");
        case FieldKind::Vector3:
            return DecodeFloats(v, &As<Vector3>(at).x, 3, "[x, y, z]");
        case FieldKind::Vector4:
            return DecodeFloats(v, &As<Vector4>(at).x, 4, "[x, y, z, w]");
        case FieldKind::Quaternion:
            return DecodeQuaternion(v, at);
        case FieldKind::Color:
            return DecodeColor(v, at);
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            return DecodeObjectRef(v, type, at);
        case FieldKind::AssetRef:
            return DecodeAssetRef(v, type, at);
        case FieldKind::AssetLink:
            return DecodeAssetLink(v, type, at);
        case FieldKind::List:
            return DecodeList(v, type, at);
        case FieldKind::Record:
            if (!v.IsObject())
                return Expected(
                    v, fmt::format("an object with the fields of {}", type.target()->name));
            return DecodeRecord(v, *type.target(), at);
    }
    return Fail(v, "a field of an unknown kind");
}

bool FieldDecoder::DecodeInt(const JsonValue& v, int& out) {
    if (!v.IsNumber() || !v.integral) return Expected(v, "an integer");
    int value = 0;
    // The text must be used up to its last character, so a number where parsing stops early is
    // refused, as is 2147483648, which overflows int.
    const auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), value);
    if (ec != std::errc() || end != v.text.data() + v.text.size())
        return Expected(v, "an integer from -2147483648 to 2147483647");
    if (!CheckRange(v, value)) return false;
    out = value;
    return true;
}

// field_ stays the same for the elements of a list and the components of a vector, so a range on
// such a field applies to each number in it. Without a field or a range the value passes.
bool FieldDecoder::CheckRange(const JsonValue& v, double value) {
    if (!field_ || !field_->range || field_->range->Contains(value)) return true;
    return Fail(v,
                fmt::format("expected a number {}, found {}", field_->range->Describe(), v.text));
}

std::string FieldDecoder::BitsExpected(const EnumDescription* flags) const {
    if (flags)
        return fmt::format("one of {}, a list of them or a number made of their bits",
                           EnumNames(*flags));
    std::string layers;
    if (const ProjectSettings* settings = host_.Settings())
        for (const std::string& name : settings->layerNames) {
            if (name.empty()) continue;
            if (!layers.empty()) layers += ", ";
            layers += name;
        }
    return fmt::format("a layer name, a list of them or a number (layers: {})",
                       layers.empty() ? "none named" : layers);
}

bool FieldDecoder::BitByName(const JsonValue& name, const EnumDescription* flags, int64_t& bit) {
    if (flags) {
        const EnumEntry* entry = flags->FindByName(name.text);
        if (!entry) return Expected(name, BitsExpected(flags));
        bit = entry->value;
        return true;
    }
    const ProjectSettings* settings = host_.Settings();
    const int layer = settings ? settings->LayerIndex(name.text) : -1;
    if (layer < 0) return Expected(name, BitsExpected(flags));
    // Shifts a 64-bit one because layer 31 gives 2147483648, which an int cannot hold; layer 3
    // gives 8.
    bit = int64_t{1} << layer;
    return true;
}

bool FieldDecoder::DecodeBits(const JsonValue& v, const EnumDescription* flags, int64_t& out) {
    if (v.IsString()) return BitByName(v, flags, out);
    if (v.IsArray()) {
        // Names are combined with OR, so a repeated name changes nothing and an empty array gives
        // 0. Layers 0 and 3 give 1 | 8 = 9. The result is stored only once the last name was
        // recognised.
        int64_t bits = 0;
        for (const JsonValue& item : v.items) {
            int64_t bit = 0;
            if (!item.IsString()) return Expected(item, BitsExpected(flags));
            if (!BitByName(item, flags, bit)) return false;
            bits |= bit;
        }
        out = bits;
        return true;
    }
    int value = 0;
    // Tested here although DecodeInt tests it too, so that the message lists the accepted names
    // and not just "an integer".
    if (!v.IsNumber() || !v.integral) return Expected(v, BitsExpected(flags));
    if (!DecodeInt(v, value)) return false;
    // A layer mask uses all 32 bits (-1 is every layer); flags only the named ones.
    if (flags && (value < 0 || (value & ~flags->AllBits()) != 0))
        return Fail(v, fmt::format("{} has bits that are not {}: expected {}", v.text, flags->name,
                                   BitsExpected(flags)));
    // A flags value that gets here has named bits only: with a mask of 7, 5 passes, while 9 & ~7
    // leaves 8 and is refused above.
    out = value;
    return true;
}

bool FieldDecoder::DecodeFloat(const JsonValue& v, float& out) {
    if (!v.IsNumber()) return Expected(v, "a number");
    float value = 0;
    const auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), value);
    // Numbers too large and too small both give result_out_of_range, so v.number tells them apart:
    // 1e-60 becomes 0, while 1e60 is refused.
    if (ec == std::errc::result_out_of_range && v.number != 0 && std::fabs(v.number) < 1.0)
        value = 0;  // below the smallest float: zero is the nearest one
    else if (ec != std::errc() || end != v.text.data() + v.text.size() || !std::isfinite(value))
        return Fail(v, fmt::format("{} does not fit a 32-bit float", v.text));
    if (!CheckRange(v, value)) return false;
    out = value;
    return true;
}

bool FieldDecoder::DecodeFloats(const JsonValue& v, float* out, size_t count,
                                std::string_view expected) {
    if (!v.IsArray() || v.items.size() != count) return Expected(v, expected);
    // Collects the numbers first, so that [1, 2, "a"] fails without changing x and y in the field.
    // The buffer limits count to 4.
    float values[4] = {};
    for (size_t i = 0; i < count; ++i)
        if (!DecodeFloat(v.items[i], values[i])) return false;
    std::copy(values, values + count, out);
    return true;
}

bool FieldDecoder::DecodeQuaternion(const JsonValue& v, void* at) {
    constexpr std::string_view kForms = "Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}";
    if (v.IsArray()) {
        Vector3 euler;
        if (!DecodeFloats(v, &euler.x, 3, kForms)) return false;
        As<Quaternion>(at) = Quaternion::Euler(euler);
        return true;
    }
    // Exactly four members, together with finding all four names below, rules out other keys
    // without a separate check.
    if (!v.IsObject() || v.items.size() != 4) return Expected(v, kForms);
    float q[4] = {};
    const char* names[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
        const JsonValue* c = v.Find(names[i]);
        if (!c) return Expected(v, kForms);
        if (!DecodeFloat(*c, q[i])) return false;
    }
    // Components such as 1e20 are finite, but their squares overflow a float to infinity; isfinite
    // stops those, and the first test stops lengths too near zero to give a direction.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(length > 1e-6f) || !std::isfinite(length))
        return Fail(v, "a rotation quaternion cannot be zero");
    // Hand-written quaternions are rarely exactly unit; a nearly unit one is kept as
    // written so that saved files read back bit for bit.
    Quaternion value{q[0], q[1], q[2], q[3]};
    // {0, 0, 0, 2} has length 2 and is scaled to {0, 0, 0, 1}; a w of 1.000001 is off by about
    // 1e-6 and stays.
    if (std::fabs(length - 1.0f) > 1e-5f) value = value.Normalized();
    As<Quaternion>(at) = value;
    return true;
}

bool FieldDecoder::DecodeColor(const JsonValue& v, void* at) {
    constexpr std::string_view kForms = "[r, g, b, a], [r, g, b] or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (v.IsString()) {
        const std::optional<Color> c =
            v.text.starts_with('#') ? Color::FromHex(v.text) : std::optional<Color>();
        if (!c) return Expected(v, kForms);
        As<Color>(at) = *c;
        return true;
    }
    if (!v.IsArray() || (v.items.size() != 3 && v.items.size() != 4)) return Expected(v, kForms);
    float c[4] = {0, 0, 0, 1};
    if (!DecodeFloats(v, c, v.items.size(), kForms)) return false;
    // Components written 0-255 would otherwise be taken as a colour many times white.
    if (std::any_of(c, c + v.items.size(), [](float x) { return x > 1.0f; }))
        return Fail(
            v, fmt::format("colour components are 0-1, found [{}]{}",
                           fmt::join(c, c + v.items.size(), ", "), ColourHint(c, v.items.size())));
    As<Color>(at) = Color{c[0], c[1], c[2], c[3]};
    return true;
}

bool FieldDecoder::DecodeEnum(const JsonValue& v, const FieldType& type, void* at) {
    const EnumDescription& e = *type.enumeration;
    // A flags enum takes a name, a list or a number, a plain one just a single name, so a number
    // is refused there even when an entry has that value.
    if (e.flags) {
        int64_t bits = 0;
        if (!DecodeBits(v, &e, bits)) return false;
        type.setEnum(at, bits);
        return true;
    }
    const EnumEntry* entry = v.IsString() ? e.FindByName(v.text) : nullptr;
    if (!entry) return Expected(v, fmt::format("one of {}", EnumNames(e)));
    type.setEnum(at, entry->value);
    return true;
}

bool FieldDecoder::DecodeObjectRef(const JsonValue& v, const FieldType& type, void* at) {
    const bool component = type.kind == FieldKind::ComponentRef;
    const std::string_view form = component
                                      ? "{\"object\": \"path\", \"component\": \"Type\"} or null"
                                      : "{\"object\": \"path\"} or null";
    if (!v.IsNull() && (!v.IsObject() || !OnlyKeys(v, "object", component ? "component" : "")))
        return Expected(v, form);
    if (!host_.AcceptsObjectRefs() && !v.IsNull())
        return Fail(v, "a data asset cannot refer to scene objects; only null fits here");
    // Drops requests made earlier for this same value, so that an old target cannot replace the
    // one given now, null included. The field is then null until the new request is resolved.
    host_.ForgetObjectRefs(locator_);
    type.setRef(at, nullptr);
    if (v.IsNull()) return true;
    const JsonValue& path = *v.Find("object");
    if (!path.IsString()) return Expected(path, "an object path in quotes");
    ObjectRefRequest request;
    if (const JsonValue* c = v.Find("component")) {
        if (!c->IsString() || c->text.empty()) return Expected(*c, "a component type name");
        request.component = std::string(c->text);
    }
    // The locator is copied and the message prefix built now, because the decoder's own state
    // changes with the next value. The field type is kept as a pointer and must outlive the
    // request.
    request.locator = locator_;
    request.type = &type;
    request.path = std::string(path.text);
    request.line = v.line;
    request.where = Where();
    host_.RequestObjectRef(std::move(request));
    return true;
}

bool FieldDecoder::ReadAssetPath(const JsonValue& v, const JsonValue*& path) {
    path = nullptr;
    if (v.IsNull()) return true;
    if (!v.IsObject() || !OnlyKeys(v, "asset", ""))
        return Expected(v, "{\"asset\": \"path\"} or null");
    path = v.Find("asset");
    if (!path->IsString()) return Expected(*path, "an asset path in quotes");
    return true;
}

bool FieldDecoder::DecodeAssetRef(const JsonValue& v, const FieldType& type, void* at) {
    const JsonValue* path = nullptr;
    if (!ReadAssetPath(v, path)) return false;
    if (!path) {
        type.setRef(at, nullptr);
        return true;
    }
    Asset* asset = host_.ResolveAsset(path->text, *type.target(), v.line, Where());
    if (!asset) return false;
    if (!type.setRef(at, asset))
        return Fail(v, fmt::format("the asset {} is a {}, not a {}", QuoteJson(path->text),
                                   asset->Type().name, type.target()->name));
    return true;
}

bool FieldDecoder::DecodeAssetLink(const JsonValue& v, const FieldType& type, void* at) {
    AssetLinkBase& link = *type.link(at);
    const JsonValue* path = nullptr;
    if (!ReadAssetPath(v, path)) return false;
    if (!path) {
        link.Assign(nullptr, {});
        return true;
    }
    AssetSource* source = host_.LinkAsset(path->text, *type.target(), v.line, Where());
    if (!source) return false;
    link.Assign(source, std::string(path->text));
    return true;
}

bool FieldDecoder::DecodeList(const JsonValue& v, const FieldType& type, void* at) {
    if (!v.IsArray()) return Expected(v, "an array");
    // Requests for elements of the former list share this locator as their prefix; one for element
    // 5 would otherwise outlive a list now cut to 2.
    if (HoldsObjectRefs(*type.element)) host_.ForgetObjectRefs(locator_);
    // A list is replaced as a whole: elements start from their defaults.
    type.resize(at, 0);
    type.resize(at, v.items.size());
    bool ok = true;
    for (size_t i = 0; i < v.items.size(); ++i) {
        // An element's step has an index and no field: the third entry adds {nullptr, 2}. field_
        // is left alone, so the list field's range still applies to plain numbers inside.
        locator_.push_back(FieldStep{nullptr, static_cast<uint32_t>(i)});
        ok = DecodeValue(v.items[i], *type.element, type.at(at, i)) && ok;
        locator_.pop_back();
    }
    return ok;
}

bool FieldDecoder::DecodeRecord(const JsonValue& v, const TypeDescription& record, void* at) {
    bool ok = true;
    for (const JsonValue& member : v.items) {
        const FieldDescription* field = record.FindField(member.key);
        if (!field) {
            ok = Fail(member, fmt::format("{} has {}", record.name, NoField(member.key, record)));
            continue;
        }
        locator_.push_back(FieldStep{field, 0});
        const FieldDescription* outer = field_;
        field_ = field;
        ok = DecodeValue(member, *field->type, field->access(at)) && ok;
        field_ = outer;
        locator_.pop_back();
    }
    return ok;
}

}  // namespace engine::data
