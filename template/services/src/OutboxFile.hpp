#pragma once
// Line-level care of one outbox file: every line in it is one complete JSON object,
// whatever a full disk or a killed process did to the last one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Mirefold::Analytics::outbox {

/// Cuts a last line that lacks its newline (a write cut short) back off the file. The
/// fragment is kept, one per line, in "<file>.fragments" beside it. Does nothing to a
/// missing, empty or whole file; says in the log what it did.
void RepairTail(const std::filesystem::path& file);

/// The `seq` of the file's last line, if it starts as this outbox writes its lines.
std::optional<uint64_t> LastSequence(const std::filesystem::path& file);

/// Appends `line` (newline included) in one write, flushed. On failure the file is cut
/// back to its size before the call, so no partial line stays; false then.
bool AppendWhole(const std::filesystem::path& file, std::string_view line);

}  // namespace Mirefold::Analytics::outbox
