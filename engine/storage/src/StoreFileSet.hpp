#pragma once
// The store file and the files SQLite keeps beside it, and moving them out of the way
// without ever deleting one: whatever was in a bad file stays on disk for a person to look at.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::storage {

class StoreFileSet {
public:
    // Suffixes SQLite appends to the file name; "" stands for the file itself.
    static constexpr std::string_view kMain = "";
    static constexpr std::string_view kWal = "-wal";
    static constexpr std::string_view kShm = "-shm";
    static constexpr std::string_view kJournal = "-journal";

    explicit StoreFileSet(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& File() const { return file_; }
    std::filesystem::path Part(std::string_view suffix) const;
    bool Exists(std::string_view suffix) const;
    // Why the file's place holds something SQLite cannot open (a folder, a socket...), if so.
    std::optional<std::string> NotARegularFile() const;
    // What the system would refuse when SQLite next writes here, in its own words: a part or
    // the folder it may not write, a full disk, a file size limit. Empty when none is found.
    // SQLite reports all of these as a bare "disk I/O error" or "readonly database".
    std::string WriteProblem() const;

    // Renames the parts present to "<file>.corrupt-<UTC time>[-n]<suffix>", every part under
    // the same new name so they stay a pair; `base` reuses the name of an earlier move.
    // Returns that name, or nothing with `error` set. Parts are moved before the file itself:
    // a -wal left behind would be replayed into the fresh store that takes the file's place.
    std::optional<std::filesystem::path> MoveAside(std::initializer_list<std::string_view> parts,
                                                   std::string& error,
                                                   const std::filesystem::path& base = {}) const;

private:
    std::filesystem::path UnusedBase() const;

    std::filesystem::path file_;
};

}  // namespace engine::storage
