#pragma once
// "Did you mean" for names a designer misspelt: fields, component types, asset paths and
// object paths all ask the same question of the names that do exist.

#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

/// Case-insensitive optimal-string-alignment distance (Damerau-Levenshtein with adjacent
/// swaps), so "maxHelth" is 1 from "maxHealth" and "Hlaeth" 1 swap plus 1 edit away.
size_t EditDistance(std::string_view a, std::string_view b);

/// At most `most` of `names` close enough to `wanted` to be what was meant, nearest first
/// (ties keep the order of `names`). Close is within max(2, length/3) edits of the longer
/// name, so short names are not matched to anything at all. A long path whose last part
/// is what was misspelt passes `limit` (the most edits allowed) to measure by that part.
std::vector<std::string> NearestNames(std::string_view wanted,
                                      const std::vector<std::string_view>& names, size_t most = 3,
                                      size_t limit = 0);

/// "; did you mean "a", "b" or "c"?" to follow the problem, or empty when nothing is close.
std::string DidYouMean(std::string_view wanted, const std::vector<std::string_view>& names,
                       size_t limit = 0);

/// `"a", "b", ...` for the first `most` names, then "and N more".
std::string ListNames(const std::vector<std::string_view>& names, size_t most = 10);

}  // namespace engine::data
