/*
 * Turns a tree of JsonOut values into text. Leaves hold finished JSON text, so printing copies
 * them unchanged; arrays and objects share one list of key and value pairs. Print walks the tree
 * through PrintTo, which first asks Inline for a one-line form and breaks a container over several
 * lines when that fails.
 */
#include "JsonWriter.hpp"

#include <charconv>

#include "Json.hpp"

namespace engine::data {
namespace {

constexpr size_t kLineWidth = 100;

}  // namespace

JsonOut JsonOut::Raw(std::string text) {
    JsonOut v(Kind::Raw);
    v.raw_ = std::move(text);
    return v;
}

JsonOut JsonOut::String(std::string_view text) {
    return Raw(QuoteJson(text));
}

JsonOut JsonOut::Number(float value) {
    // The shortest text that reads back as the same float.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Raw(ec == std::errc() ? std::string(buffer, end) : std::string("0"));
}

JsonOut JsonOut::Integer(long long value) {
    return Raw(std::to_string(value));
}

JsonOut& JsonOut::Add(JsonOut item) {
    items_.emplace_back(std::string(), std::move(item));
    return *this;
}

JsonOut& JsonOut::Add(std::string key, JsonOut value) {
    items_.emplace_back(std::move(key), std::move(value));
    return *this;
}

// The budget limits the whole of `out`, not just this value, so nested calls share it and a long
// container is given up at the first value that passes it. On false, `out` holds a partial line
// that the caller must discard.
bool JsonOut::Inline(std::string& out, size_t budget) const {
    if (kind_ == Kind::Raw) {
        out += raw_;
        return out.size() <= budget;
    }
    out += kind_ == Kind::Array ? '[' : '{';
    bool first = true;
    for (const auto& [key, value] : items_) {
        if (!first) out += ", ";
        first = false;
        if (kind_ == Kind::Object) {
            out += QuoteJson(key);
            out += ": ";
        }
        if (!value.Inline(out, budget)) return false;
    }
    out += kind_ == Kind::Array ? ']' : '}';
    return out.size() <= budget;
}

void JsonOut::PrintTo(std::string& out, int indent) const {
    if (kind_ == Kind::Raw) {
        out += raw_;
        return;
    }
    const size_t column = static_cast<size_t>(indent) * 4;
    std::string line;
    // At indent 2 the column is 8, so the budget is 100 - 8 - 20 = 72 characters; a key already in
    // `out` is not counted. An empty container fits as [] or {}.
    if (Inline(line, kLineWidth > column + 20 ? kLineWidth - column - 20 : 40)) {
        out += line;
        return;
    }
    const std::string inner(column + 4, ' ');
    out += kind_ == Kind::Array ? "[\n" : "{\n";
    for (size_t i = 0; i < items_.size(); ++i) {
        out += inner;
        if (kind_ == Kind::Object) {
            out += QuoteJson(items_[i].first);
            out += ": ";
        }
        items_[i].second.PrintTo(out, indent + 1);
        out += i + 1 < items_.size() ? ",\n" : "\n";
    }
    out += std::string(column, ' ');
    out += kind_ == Kind::Array ? ']' : '}';
}

std::string JsonOut::Print() const {
    std::string out;
    PrintTo(out, 0);
    out += '\n';
    return out;
}

}  // namespace engine::data
