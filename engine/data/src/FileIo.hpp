#pragma once
// Reading files with a size bound, and writing them so that a failure never leaves a
// half-written file in place.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::data {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

/// Reads the whole file unless it is larger than maxBytes; `error` says why not.
ReadStatus ReadFileLimited(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                           std::string& error);

/// Writes next to the file, flushes, then renames over it: readers see the old file or
/// the new one, never a part.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error);

}  // namespace engine::data
