#pragma once
// A strict JSON reader for data files written by hand. Unlike a general-purpose parser it
// keeps the line and column of every value, refuses duplicate keys, a byte-order mark,
// invalid UTF-8, numbers that do not fit a double, and bounds every dimension an
// untrusted file could use to exhaust memory or the stack.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

enum class JsonType : uint8_t { Null, Bool, Number, String, Array, Object };

/// One value of a parsed document. Views point into the owning JsonDocument.
struct JsonValue {
    JsonType type = JsonType::Null;
    bool boolean = false;
    /// A number written without a fraction or an exponent.
    bool integral = false;
    uint32_t line = 0;
    uint32_t column = 0;
    double number = 0;
    /// String: the decoded contents. Number: the literal as written.
    std::string_view text;
    /// The member's key when this value sits inside an object.
    std::string_view key;
    /// Array elements, or object members in the order written.
    std::vector<JsonValue> items;

    bool IsObject() const { return type == JsonType::Object; }
    bool IsArray() const { return type == JsonType::Array; }
    bool IsString() const { return type == JsonType::String; }
    bool IsNumber() const { return type == JsonType::Number; }
    bool IsNull() const { return type == JsonType::Null; }
    /// The member with this key, or null (objects only).
    const JsonValue* Find(std::string_view name) const;
};

// A value costs about 80 bytes parsed, so the bound on values is what caps the memory a
// hostile file can make the reader take (about 80 MiB).
struct JsonLimits {
    size_t maxBytes = size_t{16} << 20;
    int maxDepth = 256;
    size_t maxElements = size_t{1} << 17;  ///< per array or object
    size_t maxValues = size_t{1} << 20;    ///< per document
};

struct JsonError {
    uint32_t line = 0;
    uint32_t column = 0;
    std::string message;
};

class JsonDocument {
public:
    /// The parsed document, or null with `error` filled in.
    static std::unique_ptr<JsonDocument> Parse(std::string text, JsonError& error,
                                               const JsonLimits& limits = {});
    const JsonValue& Root() const { return root_; }

    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

private:
    JsonDocument() = default;
    friend class JsonParser;

    std::string source_;
    std::deque<std::string> decoded_;  // strings with escapes; a deque never moves them
    JsonValue root_;
};

/// How a value reads in a message: "lots" (quoted, shortened), 12.5, true, null, an array,
/// an object.
std::string DescribeJson(const JsonValue& value);
/// A string as a JSON literal with quotes and escapes.
std::string QuoteJson(std::string_view text);

}  // namespace engine::data
