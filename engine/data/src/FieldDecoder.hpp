#pragma once
// Reads JSON values into described fields: the one place that knows how each field kind
// is written in a data file. Values are checked completely; a value that does not fit is
// reported (file, line, object, component and field, what was expected and found) and
// leaves the field as it was.

#include <span>
#include <string>
#include <string_view>

#include "Diagnostics.hpp"
#include "FieldWalk.hpp"
#include "Json.hpp"

namespace engine {
class Asset;
struct ProjectSettings;
}  // namespace engine

namespace engine::data {

/// A reference to an object or component inside the file, resolved once the whole tree
/// of the file is known.
struct ObjectRefRequest {
    FieldLocator locator;
    const FieldType* type = nullptr;
    std::string path;
    std::string component;  ///< ComponentRef: "Type" or "Type#n"; empty means the field's type
    uint32_t line = 0;
    std::string where;  ///< "Robot/Body: Health.target", for messages
};

/// What the decoder asks of the file being read.
class DecodeHost {
public:
    virtual ~DecodeHost() = default;
    /// The asset at `path`, or null once the problem has been reported.
    virtual Asset* ResolveAsset(std::string_view path, const TypeDescription& target, uint32_t line,
                                const std::string& where) = 0;
    /// Where a link to the asset at `path` loads from, once the path was found to lead to
    /// one file of the right kind; null once the problem has been reported.
    virtual AssetSource* LinkAsset(std::string_view path, const TypeDescription& target,
                                   uint32_t line, const std::string& where) = 0;
    /// Data assets cannot point at scene objects; templates and scenes can.
    virtual bool AcceptsObjectRefs() const = 0;
    virtual void RequestObjectRef(ObjectRefRequest request) = 0;
    /// A value holding references is being replaced: earlier requests for it are void.
    virtual void ForgetObjectRefs(const FieldLocator& prefix) = 0;
    /// The layer names for layer-mask fields; null when none are known.
    virtual const ProjectSettings* Settings() const = 0;
};

class FieldDecoder {
public:
    FieldDecoder(std::string_view file, Diagnostics& diagnostics, DecodeHost& host)
        : file_(file), diagnostics_(diagnostics), host_(host) {}

    /// Decodes every member of the JSON object `json` except the `reserved` keys into the
    /// fields of `object`, whose description is `type`. `objectPath` names the scene
    /// object in messages (empty for data assets). False when anything was reported.
    bool DecodeFields(const JsonValue& json, const TypeDescription& type, Object& object,
                      std::string_view objectPath, std::span<const std::string_view> reserved);

    /// The same for a record value at `at` (messages name the fields without a type).
    bool DecodeRecordFields(const JsonValue& json, const TypeDescription& record, void* at,
                            std::string_view objectPath,
                            std::span<const std::string_view> reserved);

private:
    bool DecodeValue(const JsonValue& v, const FieldType& type, void* at);
    bool DecodeRecord(const JsonValue& v, const TypeDescription& record, void* at);
    bool DecodeFloat(const JsonValue& v, float& out);
    bool DecodeFloats(const JsonValue& v, float* out, size_t count, std::string_view expected);
    bool DecodeQuaternion(const JsonValue& v, void* at);
    bool DecodeColor(const JsonValue& v, void* at);
    bool DecodeEnum(const JsonValue& v, const FieldType& type, void* at);
    bool DecodeInt(const JsonValue& v, int& out);
    /// A set of bits written as a number, a name or a list of names: flag names when
    /// `flags` is set, else layer names.
    bool DecodeBits(const JsonValue& v, const EnumDescription* flags, int64_t& out);
    bool BitByName(const JsonValue& name, const EnumDescription* flags, int64_t& bit);
    std::string BitsExpected(const EnumDescription* flags) const;
    /// The range of the field being read, checked against a value read from `v`.
    bool CheckRange(const JsonValue& v, double value);
    bool DecodeObjectRef(const JsonValue& v, const FieldType& type, void* at);
    // The path of {"asset": "path"}; `path` is null for a JSON null. False once reported.
    bool ReadAssetPath(const JsonValue& v, const JsonValue*& path);
    bool DecodeAssetRef(const JsonValue& v, const FieldType& type, void* at);
    bool DecodeAssetLink(const JsonValue& v, const FieldType& type, void* at);
    bool DecodeList(const JsonValue& v, const FieldType& type, void* at);

    std::string Where() const;
    bool Fail(const JsonValue& at, std::string_view what);
    bool Expected(const JsonValue& at, std::string_view expected);

    std::string_view file_;
    Diagnostics& diagnostics_;
    DecodeHost& host_;
    std::string_view objectPath_;
    std::string_view typeName_;
    FieldLocator locator_;
    /// The described field whose value is being read (options such as ranges apply to
    /// every number inside it).
    const FieldDescription* field_ = nullptr;
};

}  // namespace engine::data
