#pragma once
// Builds JSON text for saved files: a small tree of values printed with four-space
// indentation, short arrays and objects kept on one line.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::data {

class JsonOut {
public:
    static JsonOut Raw(std::string text);
    static JsonOut String(std::string_view text);
    static JsonOut Number(float value);
    static JsonOut Integer(long long value);
    static JsonOut Bool(bool value) { return Raw(value ? "true" : "false"); }
    static JsonOut Null() { return Raw("null"); }
    static JsonOut Array() { return JsonOut(Kind::Array); }
    static JsonOut Object() { return JsonOut(Kind::Object); }

    JsonOut& Add(JsonOut item);
    JsonOut& Add(std::string key, JsonOut value);
    bool Empty() const { return items_.empty(); }

    std::string Print() const;

private:
    enum class Kind { Raw, Array, Object };
    explicit JsonOut(Kind kind) : kind_(kind) {}
    bool Inline(std::string& out, size_t budget) const;
    void PrintTo(std::string& out, int indent) const;

    Kind kind_;
    std::string raw_;
    std::vector<std::pair<std::string, JsonOut>> items_;  // keys are empty in arrays
};

}  // namespace engine::data
