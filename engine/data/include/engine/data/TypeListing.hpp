#pragma once
/// Text that describes registered types for people writing data by hand (behind
/// `whirlrun types [TYPE]`): each type's kind and base, every field (its own and its
/// bases') with how it is written in data, its default, its allowed values and its help,
/// and the named operations data may call. Nothing is kept; the text is returned.
///
///     Health (component, base Component)
///       hitPoints: int = 10, from 0 to 1000 - hit points at the start
///       target: reference to a Health component = null
///       operation Heal(an int)

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.hpp"

namespace engine {

/// One type, with the records its fields use listed after it.
std::string DescribeType(const TypeDescription& type);
/// Every registered type, ordered by name.
std::string DescribeTypes(const TypeRegistry& types);
/// The type named `name`, or nothing when none is registered under it.
std::optional<std::string> DescribeType(const TypeRegistry& types, std::string_view name);

}  // namespace engine
