#pragma once
/// AssetFiles: where the asset database reads its files — a folder on disk (the game) or
/// files held in memory (tests, tools, fuzzing). Paths are relative, with '/' separators
/// ("templates/Robot.template.json"); the database checks them before asking.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AssetReadStatus { Ok, Missing, TooLarge, Failed };

class AssetFiles {
public:
    virtual ~AssetFiles() = default;
    virtual bool Exists(std::string_view relativePath) const = 0;
    /// Reads a whole file of at most maxBytes; otherwise `error` says why not.
    virtual AssetReadStatus Read(std::string_view relativePath, size_t maxBytes, std::string& out,
                                 std::string& error) const = 0;
    /// Every file under the folder ("" = everything), relative paths, sorted.
    virtual std::vector<std::string> List(std::string_view folder) const = 0;
    /// Why the file could not be read ("no such file", "a folder, not a file", ...), or
    /// empty when it can; does not read it.
    virtual std::string Problem(std::string_view relativePath) const {
        return Exists(relativePath) ? std::string() : std::string("no such file");
    }
};

/// Files under a folder on disk (usually assets/).
class DiskAssetFiles final : public AssetFiles {
public:
    explicit DiskAssetFiles(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& Root() const { return root_; }
    bool Exists(std::string_view relativePath) const override;
    AssetReadStatus Read(std::string_view relativePath, size_t maxBytes, std::string& out,
                         std::string& error) const override;
    std::vector<std::string> List(std::string_view folder) const override;
    /// By the engine's one rule for asset files (ResolveAssetFile).
    std::string Problem(std::string_view relativePath) const override;

private:
    std::filesystem::path root_;
};

/// Files held in memory; the object owns their contents.
class MemoryAssetFiles final : public AssetFiles {
public:
    void Set(std::string relativePath, std::string contents) {
        files_[std::move(relativePath)] = std::move(contents);
    }
    void Remove(std::string_view relativePath) {
        if (auto it = files_.find(relativePath); it != files_.end()) files_.erase(it);
    }
    bool Exists(std::string_view relativePath) const override;
    AssetReadStatus Read(std::string_view relativePath, size_t maxBytes, std::string& out,
                         std::string& error) const override;
    std::vector<std::string> List(std::string_view folder) const override;

private:
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace engine
