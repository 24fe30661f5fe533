#pragma once
/// `whirlrun types [TYPE]`: every described type of the executable with its fields.
/// Writes to the given streams only; nothing is kept.

#include <iosfwd>
#include <optional>
#include <string>

namespace app {

/// Prints every registered type (or only `name`) to `out`; an unknown name is an error on
/// `err`. Returns the exit code.
int PrintTypes(const std::optional<std::string>& name, std::ostream& out, std::ostream& err);

}  // namespace app
