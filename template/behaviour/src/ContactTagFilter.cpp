/*
 * Tests a tag against two lists: an empty list sets no limit, and a tag found in both is refused,
 * since either test alone can reject.
 */
#include "template/behaviour/ContactTagFilter.hpp"

#include <algorithm>

namespace Mirefold {

bool AcceptsContactTag(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                       std::string_view tag) {
    const auto names = [tag](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), tag) != list.end();
    };
    if (!include.empty() && !names(include)) return false;
    if (!exclude.empty() && names(exclude)) return false;
    return true;
}

}  // namespace Mirefold
