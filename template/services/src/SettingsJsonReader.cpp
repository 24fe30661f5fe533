#include "SettingsJsonReader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace Mirefold {

namespace {

// nlohmann's "number overflow" error: a literal beyond the range of a double.
constexpr int kNumberOverflow = 406;

// Reads one pass over the text. The parser gives up at the first number it cannot
// hold; the pass then records where that literal ends so the caller can blank it and
// read again.
class SettingsSax final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit SettingsSax(SettingsJsonResult& out) : out_(out) {}

    bool overflowed = false;
    bool overflowAtTopLevel = false;  ///< the literal is the value of a top-level key
    std::size_t overflowEnd = 0;
    std::string overflowLiteral;
    std::string overflowKey;

    bool null() override { return Other("null"); }
    bool boolean(bool) override { return Other("boolean"); }
    bool binary(binary_t&) override { return Other("binary"); }
    bool number_integer(number_integer_t value) override { return Store(int64_t(value), "number"); }
    bool number_unsigned(number_unsigned_t value) override {
        // Values above the signed range are kept as floats rather than wrapped round.
        if (value > uint64_t(std::numeric_limits<int64_t>::max())) return Store(double(value), "number");
        return Store(int64_t(value), "number");
    }
    bool number_float(number_float_t value, const string_t&) override { return Store(double(value), "number"); }
    bool string(string_t& value) override { return Store(std::move(value), "string"); }
    bool key(string_t& key) override {
        if (depth_ == 1) key_ = key;
        return true;
    }
    bool start_object(std::size_t) override { return Open("object"); }
    bool start_array(std::size_t) override { return Open("array"); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        if (error.id == kNumberOverflow && depth_ > 0) {
            overflowed = true;
            overflowAtTopLevel = depth_ == 1;
            overflowEnd = position;
            overflowLiteral = lastToken;
            overflowKey = key_;
        } else {
            out_.error = std::string("not JSON (") + error.what() + ")";
        }
        return false;
    }

private:
    bool RootIsNotAnObject(const char* kind) {
        out_.error = std::string("expected an object of settings by key, found ") + kind;
        return false;
    }

    bool Store(FileRemoteSettings::Value value, const char* kind) {
        if (depth_ == 0) return RootIsNotAnObject(kind);
        if (depth_ == 1) out_.values[key_] = std::move(value);
        return true;
    }

    // A value of a kind the typed reads do not know is left out, so its reads give
    // their defaults.
    bool Other(const char* kind) {
        if (depth_ == 0) return RootIsNotAnObject(kind);
        if (depth_ == 1) Skip(kind);
        return true;
    }

    void Skip(const char* kind) {
        out_.values.erase(key_);
        out_.skipped.push_back({key_, kind});
    }

    bool Open(const char* kind) {
        if (depth_ == 0 && std::string_view(kind) != "object") return RootIsNotAnObject(kind);
        if (depth_ == 1) Skip(kind);
        ++depth_;
        return true;
    }

    bool Close() {
        --depth_;
        return true;
    }

    SettingsJsonResult& out_;
    int depth_ = 0;
    std::string key_;
};

}  // namespace

SettingsJsonResult ReadSettingsJson(std::string text) {
    std::vector<SettingsJsonResult::OutOfRange> outOfRange;
    std::size_t blanked = 0;
    for (;;) {
        SettingsJsonResult result;
        SettingsSax sax(result);
        const bool parsed = nlohmann::json::sax_parse(text, &sax);
        if (sax.overflowed) {
            const std::size_t length = sax.overflowLiteral.size();
            const std::size_t start = sax.overflowEnd - std::min(length, sax.overflowEnd);
            if (blanked >= kMaximumOutOfRangeNumbers) {
                result.error = "more than " + std::to_string(kMaximumOutOfRangeNumbers) + " numbers out of range";
            } else if (length == 0 || text.compare(start, length, sax.overflowLiteral) != 0) {
                result.error = "not JSON (number out of range: " + sax.overflowLiteral + ")";
            } else {
                // Blank the literal with a number of the same width, so every other
                // position in the text stays put, and read again.
                text.replace(start, length, "0" + std::string(length - 1, ' '));
                ++blanked;
                if (sax.overflowAtTopLevel) outOfRange.push_back({sax.overflowKey, sax.overflowLiteral});
                continue;
            }
        } else if (!parsed && result.error.empty()) {
            result.error = "not JSON";
        }
        if (!result.error.empty()) {
            result.values.clear();
            result.skipped.clear();
            return result;
        }
        for (const auto& bad : outOfRange) result.values.erase(bad.key);
        result.outOfRange = std::move(outOfRange);
        return result;
    }
}

}  // namespace Mirefold
