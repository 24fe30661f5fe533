/*
 * Reads an optional dependency from a type's tags, as two strings parted by a semicolon.
 */
#include "template/utils/OptionalDependencyAttribute.hpp"

namespace Mirefold {

std::optional<OptionalDependencyAttribute> OptionalDependencyAttribute::Of(const engine::TypeDescription& type) {
    const std::string prefix = kTagPrefix;
    // Goes from the type to its bases, so a tag on the derived type wins.
    for (const engine::TypeDescription* t = &type; t; t = t->base) {
        for (const std::string& tag : t->tags) {
            if (tag.rfind(prefix, 0) != 0) continue;
            const std::string rest = tag.substr(prefix.size());
            // Splits at the first semicolon only: "A;B;C" gives "A" and "B;C". A tag without one
            // is passed over and the search goes on.
            const size_t split = rest.find(';');
            if (split == std::string::npos) continue;
            return OptionalDependencyAttribute(rest.substr(0, split), rest.substr(split + 1));
        }
    }
    return std::nullopt;
}

}  // namespace Mirefold
