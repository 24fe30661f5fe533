#pragma once
/// The tag test shared by the contact relays: a non-empty include list must name the
/// tag, then a non-empty exclude list must not (so a tag in both is refused). Tags
/// compare exactly, case-sensitively.

#include <string>
#include <string_view>
#include <vector>

namespace Mirefold {

bool AcceptsContactTag(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                       std::string_view tag);

}  // namespace Mirefold
