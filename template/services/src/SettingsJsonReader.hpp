#pragma once
/// Turns the text of a settings file into typed values by key. Pure: no files, no log;
/// the caller reports what the result lists. Only the top-level object's numbers and
/// strings become values; everything else is listed as skipped.

#include "template/services/RemoteSettings.hpp"

#include <map>
#include <string>
#include <vector>

namespace Mirefold {

struct SettingsJsonResult {
    struct Skipped {
        std::string key;
        std::string found;  ///< JSON kind of the value, e.g. "boolean", "array"
    };
    struct OutOfRange {
        std::string key;
        std::string literal;  ///< the number as written in the file
    };

    std::map<std::string, FileRemoteSettings::Value> values;
    std::vector<Skipped> skipped;
    std::vector<OutOfRange> outOfRange;
    /// Empty when the text is a usable settings object; otherwise why it is not, and
    /// `values` is empty.
    std::string error;
};

/// A file may hold at most this many numbers out of the range of a double; past it the
/// file is refused, which bounds the work spent on a hostile file.
inline constexpr std::size_t kMaximumOutOfRangeNumbers = 64;

SettingsJsonResult ReadSettingsJson(std::string text);

}  // namespace Mirefold
