/*
 * Parses JSON text into a tree of JsonValue nodes and turns values back into text for messages.
 * JsonDocument::Parse moves the text into the document, then a JsonParser makes one recursive pass
 * over it, with limits on bytes, depth, elements and total values. Keys, strings and number
 * literals are views into the document's source, or into its decoded strings where escapes had to
 * be resolved, so they are valid only as long as the document. Parsing stops at the first error,
 * whose line, column and message go to the JsonError.
 */
#include "Json.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine::data {

// Scans the members in document order. The parser rejects repeated keys, so the first match is the
// only one. A member whose value is null still gives a non-null pointer.
const JsonValue* JsonValue::Find(std::string_view name) const {
    if (type != JsonType::Object) return nullptr;
    for (const JsonValue& member : items)
        if (member.key == name) return &member;
    return nullptr;
}

// Recursive-descent parser used for one run. pos_ moves forward through the source, and each Parse
// method expects it on the first character of its construct and leaves it just after. A method
// that returns false has already filled in the error, so callers only pass the false on.
class JsonParser {
public:
    JsonParser(JsonDocument& doc, const JsonLimits& limits, JsonError& error)
        : doc_(doc), text_(doc.source_), limits_(limits), error_(error) {}

    bool Run() {
        if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            return Fail("the file starts with a byte-order mark; save it as UTF-8 without one");
        SkipSpace();
        if (pos_ == text_.size()) return Fail("the file is empty; expected a JSON object");
        // The root counts as depth 1, and any kind of JSON value is accepted there.
        if (!ParseValue(doc_.root_, 1)) return false;
        SkipSpace();
        if (pos_ != text_.size()) return Fail("unexpected text after the end of the document");
        return true;
    }

private:
    bool Fail(std::string message) {
        error_.line = line_;
        error_.column = static_cast<uint32_t>(pos_ - lineStart_ + 1);
        error_.message = std::move(message);
        return false;
    }

    // The only place that counts lines. That is enough because a raw newline inside a string is an
    // error, and a CRLF pair counts once since '\r' is a plain space.
    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++pos_;
                ++line_;
                lineStart_ = pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // Names the character at pos_ for messages. Anything outside printable ASCII is shown as a hex
    // byte, so a message never holds part of a UTF-8 sequence.
    std::string Found() const {
        if (pos_ >= text_.size()) return "the end of the file (truncated?)";
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c >= 0x20 && c < 0x7f) return fmt::format("'{}'", static_cast<char>(c));
        return fmt::format("byte 0x{:02X}", c);
    }

    bool ParseValue(JsonValue& out, int depth) {
        // Counts every value in the document, containers included, so many small containers cannot
        // get past the limit on elements.
        if (++values_ > limits_.maxValues)
            return Fail(fmt::format("more than {} values in one file", limits_.maxValues));
        // Recorded before parsing moves pos_, so the node keeps the place where its value starts.
        out.line = line_;
        out.column = static_cast<uint32_t>(pos_ - lineStart_ + 1);
        if (pos_ >= text_.size()) return Fail("the file ends early (truncated?); expected a value");
        switch (text_[pos_]) {
            case '{':
                return ParseContainer(out, depth, JsonType::Object);
            case '[':
                return ParseContainer(out, depth, JsonType::Array);
            case '"':
                out.type = JsonType::String;
                return ParseString(out.text);
            case 't':
                return ParseWord(out, "true", JsonType::Bool, true);
            case 'f':
                return ParseWord(out, "false", JsonType::Bool, false);
            case 'n':
                return ParseWord(out, "null", JsonType::Null, false);
            default:
                break;
        }
        const char c = text_[pos_];
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
        // Catches the unsigned words; ParseNumber catches them after a minus sign.
        if (c == 'N' || c == 'I') return Fail("NaN and Infinity are not numbers in JSON");
        return Fail(fmt::format("expected a value, found {}", Found()));
    }

    bool ParseWord(JsonValue& out, std::string_view word, JsonType type, bool value) {
        // Only the word itself is compared. In "truex" the word is accepted, and the caller then
        // fails on the x because it is no separator or end.
        if (text_.compare(pos_, word.size(), word) != 0)
            return Fail(fmt::format("expected a value, found {}", Found()));
        pos_ += word.size();
        out.type = type;
        out.boolean = value;
        return true;
    }

    bool ParseContainer(JsonValue& out, int depth, JsonType type) {
        // Only containers are checked, which also bounds the recursion. With a limit of 2, [[1]]
        // is accepted although the 1 is at depth 3, while [[[]]] fails.
        if (depth > limits_.maxDepth)
            return Fail(fmt::format("values nested deeper than {} levels", limits_.maxDepth));
        const bool isObject = type == JsonType::Object;
        const char close = isObject ? '}' : ']';
        out.type = type;
        ++pos_;
        SkipSpace();
        // Empty containers end here. The loop below therefore needs an element each time round,
        // which makes a trailing comma an error: after it, ']' is not a value and '}' is not a
        // key.
        if (pos_ < text_.size() && text_[pos_] == close) {
            ++pos_;
            return true;
        }
        for (;;) {
            // Tested before adding, so exactly maxElements elements are allowed.
            if (out.items.size() >= limits_.maxElements)
                return Fail(fmt::format("more than {} elements in one {}", limits_.maxElements,
                                        isObject ? "object" : "array"));
            std::string_view key;
            if (isObject) {
                if (pos_ >= text_.size() || text_[pos_] != '"')
                    return Fail(fmt::format("expected a key in quotes, found {}", Found()));
                if (!ParseString(key)) return false;
                SkipSpace();
                if (pos_ >= text_.size() || text_[pos_] != ':')
                    return Fail(fmt::format("expected ':' after the key, found {}", Found()));
                ++pos_;
                SkipSpace();
            }
            // The reference stays valid through the recursive call, which adds only to item's own
            // items and not to out.items. In an array the key is left empty.
            JsonValue& item = out.items.emplace_back();
            item.key = key;
            if (!ParseValue(item, depth + 1)) return false;
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                SkipSpace();
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == close) {
                ++pos_;
                break;
            }
            if (pos_ >= text_.size()) return Fail("the file ends early (truncated?)");
            return Fail(fmt::format("expected ',' or '{}', found {}", close, Found()));
        }
        // Keys are compared once, when the object is complete; arrays skip the check.
        return !isObject || CheckUniqueKeys(out);
    }

    bool CheckUniqueKeys(const JsonValue& object) {
        const std::vector<JsonValue>& members = object.items;
        const JsonValue* duplicate = nullptr;
        // Up to 16 members are compared pairwise, at most 120 comparisons without an allocation.
        // Larger objects sort pointers instead, which avoids quadratic work.
        if (members.size() <= 16) {
            for (size_t i = 1; i < members.size() && !duplicate; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (members[i].key == members[j].key) {
                        duplicate = &members[i];
                        break;
                    }
        } else {
            std::vector<const JsonValue*> sorted;
            sorted.reserve(members.size());
            for (const JsonValue& m : members) sorted.push_back(&m);
            // A stable sort keeps equal keys in document order, so the entry reported is a repeat
            // and not the first use.
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [](const JsonValue* a, const JsonValue* b) { return a->key < b->key; });
            for (size_t i = 1; i < sorted.size() && !duplicate; ++i)
                if (sorted[i]->key == sorted[i - 1]->key) duplicate = sorted[i];
        }
        if (!duplicate) return true;
        // Fail would report the end of the object, so the position is taken from the repeated
        // member, where ParseValue recorded the start of its value.
        error_.line = duplicate->line;
        error_.column = duplicate->column;
        error_.message =
            fmt::format("the key {} appears twice in one object", QuoteJson(duplicate->key));
        return false;
    }

    // Checks the JSON grammar by hand before converting, because from_chars accepts forms that
    // JSON does not, such as "inf" or "01".
    bool ParseNumber(JsonValue& out) {
        const size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        const auto digits = [this] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        const size_t intStart = pos_;
        const size_t intDigits = digits();
        if (intDigits == 0) {
            if (pos_ < text_.size() && (text_[pos_] == 'I' || text_[pos_] == 'N'))
                return Fail("NaN and Infinity are not numbers in JSON");
            return Fail("expected digits in a number");
        }
        // A single 0 is fine, as in 0.5 or -0, but 01 is refused.
        if (intDigits > 1 && text_[intStart] == '0') return Fail("numbers do not start with 0");
        bool integral = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            // integral describes how the number is written, not its value: 1.0 and 1e3 are both
            // non-integral.
            integral = false;
            if (digits() == 0) return Fail("expected digits after the decimal point");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            integral = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) return Fail("expected digits in the exponent");
        }
        const std::string_view literal(text_.data() + start, pos_ - start);
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is a point on every system.
        const auto [end, ec] =
            std::from_chars(literal.data(), literal.data() + literal.size(), value);
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(value))) {
            // Moves back so that the error points at the start of the number. 1e400, for one, ends
            // here.
            pos_ = start;
            return Fail(fmt::format("the number {} is out of range", literal));
        }
        if (ec != std::errc() || end != literal.data() + literal.size()) {
            pos_ = start;
            return Fail(fmt::format("malformed number {}", literal));
        }
        out.type = JsonType::Number;
        out.number = value;
        out.integral = integral;
        // The literal is kept because a double can lose digits: 9007199254740993 becomes
        // 9007199254740992 in number but stays exact in text.
        out.text = literal;
        return true;
    }

    // Gives -1 for a character that is not a hex digit.
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads four digits, highest first: 00e9 gives 14 * 16 + 9 = 233. pos_ moves only after all
    // four are valid, so an error points at the first of them.
    bool ParseHex4(uint32_t& out) {
        if (pos_ + 4 > text_.size()) return Fail("the file ends inside a \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = HexValue(text_[pos_ + static_cast<size_t>(i)]);
            if (h < 0) return Fail("expected four hex digits after \\u");
            out = out * 16 + static_cast<uint32_t>(h);
        }
        pos_ += 4;
        return true;
    }

    // Expects a valid code point that is not a surrogate, which ParseEscape ensures. U+20AC takes
    // the three-byte branch and becomes E2 82 AC.
    static void AppendUtf8(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Length of the well-formed UTF-8 sequence at pos_, or 0. Overlong forms, surrogates
    // and code points above U+10FFFF are malformed.
    size_t Utf8Length() const {
        const auto at = [this](size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
        const unsigned char c = at(0);
        size_t n;
        uint32_t cp;
        // C0 and C1 could only begin overlong forms, and leads above F4 only code points past
        // U+10FFFF, so neither is accepted.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07u;
        } else {
            return 0;
        }
        if (pos_ + n > text_.size()) return 0;
        // Each following byte must look like 10xxxxxx and adds six bits. For E2 82 AC, cp goes
        // from 2 to 0x82 to 0x20AC.
        for (size_t i = 1; i < n; ++i) {
            if ((at(i) & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (at(i) & 0x3Fu);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, an overlong form,
        // and F4 90 80 80 to 0x110000.
        if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF) return 0;
        if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
        return n;
    }

    // Expects pos_ on the opening quote. A string without escapes becomes a view straight into the
    // source; the first backslash starts a decoded copy owned by the document.
    bool ParseString(std::string_view& out) {
        ++pos_;  // opening quote
        const size_t start = pos_;
        std::string* decoded = nullptr;
        // Source bytes from here up to pos_ are not yet in the decoded copy. For ab\ncd, "ab" is
        // appended at the backslash, the escape adds a newline, and "cd" is appended at the
        // closing quote.
        size_t copiedUpTo = start;
        for (;;) {
            if (pos_ >= text_.size()) return Fail("the file ends inside a string (truncated?)");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') break;
            if (c < 0x20) {
                return Fail(c == '\n' ? "a string runs past the end of its line (missing '\"'?)"
                                      : "control characters must be escaped in strings");
            }
            if (c >= 0x80) {
                const size_t n = Utf8Length();
                if (n == 0) return Fail("invalid UTF-8 in a string; save the file as UTF-8");
                // Skips the whole sequence, so its continuation bytes are not tested as leads.
                pos_ += n;
                continue;
            }
            if (c != '\\') {
                ++pos_;
                continue;
            }
            if (!decoded) decoded = &doc_.decoded_.emplace_back();
            decoded->append(text_, copiedUpTo, pos_ - copiedUpTo);
            if (!ParseEscape(*decoded)) return false;
            copiedUpTo = pos_;
        }
        if (decoded) {
            decoded->append(text_, copiedUpTo, pos_ - copiedUpTo);
            // This view points into the entry in decoded_, so entries must not move when later
            // strings add more.
            out = *decoded;
        } else {
            out = std::string_view(text_.data() + start, pos_ - start);
        }
        ++pos_;  // closing quote
        return true;
    }

    // Expects pos_ on the backslash and appends the decoded character to s.
    bool ParseEscape(std::string& s) {
        ++pos_;  // backslash
        if (pos_ >= text_.size()) return Fail("the file ends inside a string (truncated?)");
        const char e = text_[pos_++];
        switch (e) {
            case '"':
                s += '"';
                return true;
            case '\\':
                s += '\\';
                return true;
            case '/':
                s += '/';
                return true;
            case 'b':
                s += '\b';
                return true;
            case 'f':
                s += '\f';
                return true;
            case 'n':
                s += '\n';
                return true;
            case 'r':
                s += '\r';
                return true;
            case 't':
                s += '\t';
                return true;
            case 'u':
                break;
            default:
                // Steps back so that the error points at the unknown letter.
                --pos_;
                return Fail(fmt::format("unknown escape \\{} in a string", e));
        }
        uint32_t cp = 0;
        if (!ParseHex4(cp)) return false;
        // A low half is only valid right after a high one, which the next block reads as a pair.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a \\u escape holds a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            // pos_ is at most the text size here, so compare cannot throw, and a text that ends
            // early simply fails to match.
            if (text_.compare(pos_, 2, "\\u") != 0)
                return Fail("a high surrogate without its low half");
            pos_ += 2;
            if (!ParseHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low half");
            // Each half carries ten bits. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        // A raw NUL byte already fails the control-character test in ParseString, so no parsed
        // string contains one.
        if (cp == 0) return Fail("strings may not contain the NUL character");
        AppendUtf8(s, cp);
        return true;
    }

    JsonDocument& doc_;
    // Refers to the document's source_, which must not change while the tree is in use, since the
    // views point into it.
    const std::string& text_;
    const JsonLimits& limits_;
    JsonError& error_;
    size_t pos_ = 0;
    // Offset of the first byte of the current line, from which columns are computed.
    size_t lineStart_ = 0;
    uint32_t line_ = 1;
    size_t values_ = 0;
};

std::unique_ptr<JsonDocument> JsonDocument::Parse(std::string text, JsonError& error,
                                                  const JsonLimits& limits) {
    // Refused before any parsing; a text of exactly maxBytes is accepted.
    if (text.size() > limits.maxBytes) {
        error = {
            1, 1,
            fmt::format("the file is {} bytes; the limit is {}", text.size(), limits.maxBytes)};
        return nullptr;
    }
    std::unique_ptr<JsonDocument> doc(new JsonDocument());
    // The text has to be in its final place before parsing starts, because the parser stores views
    // into it. Returning the document by pointer keeps it there.
    doc->source_ = std::move(text);
    JsonParser parser(*doc, limits, error);
    // The partly built document is freed here, and error holds the reason.
    if (!parser.Run()) return nullptr;
    return doc;
}

std::string QuoteJson(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed and
                // would be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20)
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                else
                    out += c;
        }
    }
    out += '"';
    return out;
}

// Gives a short description for error messages: scalars by their text, arrays by their length and
// objects only as empty or not.
std::string DescribeJson(const JsonValue& value) {
    switch (value.type) {
        case JsonType::Null:
            return "null";
        case JsonType::Bool:
            return value.boolean ? "true" : "false";
        case JsonType::Number:
            // Shows the number as it was written, not the rounded double.
            return std::string(value.text);
        case JsonType::String: {
            // Counted in bytes before quoting. If a three-byte character covers bytes 39 to 41,
            // byte 40 is a continuation byte, so the cut moves back to 39 and the character is
            // left out whole.
            constexpr size_t kShown = 40;
            if (value.text.size() <= kShown) return QuoteJson(value.text);
            // Cut on a character boundary so the message stays valid UTF-8.
            size_t cut = kShown;
            while (cut > 0 && (static_cast<unsigned char>(value.text[cut]) & 0xC0) == 0x80) --cut;
            // The dots stand outside the quotes, so they cannot be taken for part of the string.
            return QuoteJson(value.text.substr(0, cut)) + "...";
        }
        case JsonType::Array:
            return value.items.empty() ? "an empty array"
                                       : fmt::format("an array of {}", value.items.size());
        case JsonType::Object:
            return value.items.empty() ? "an empty object" : "an object";
    }
    return "?";
}

}  // namespace engine::data
