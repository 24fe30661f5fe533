#pragma once
// The inside of the asset database: the cache of entries, the operation that keeps or
// drops together everything one load brought in, and the services the tree compiler
// uses (types, settings, assets by path, templates by path with cycle detection).

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Diagnostics.hpp"
#include "Json.hpp"
#include "TemplateTree.hpp"
#include "TreeCompiler.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace engine::data {

enum class FileKind { Template, DataAsset, Scene, Settings, Imported, Other };

/// The kind of a file by its name (".template.json", ".asset.json", ...).
FileKind KindOfFile(std::string_view file);
/// False (with the reason) for paths that could leave the assets folder or are malformed.
bool CheckAssetPath(std::string_view path, std::string& error);

struct AssetEntry {
    enum class State { Pending, Loading, Ready };
    std::string path;  ///< "templates/Robot"
    std::string file;  ///< "templates/Robot.template.json"
    FileKind kind = FileKind::DataAsset;
    State state = State::Pending;
    bool failed = false;
    std::unique_ptr<Asset> asset;
    std::unique_ptr<JsonDocument> document;  ///< until loaded
    std::vector<AssetEntry*> dependencies;   ///< assets its data refers to
};

class DatabaseState final : public CompileServices {
public:
    DatabaseState(std::unique_ptr<AssetFiles> files, const TypeRegistry& types,
                  ProjectSettings settings);
    ~DatabaseState() override;

    // An operation: everything resolved between Begin and End is loaded before End
    // returns, and kept only when nothing was reported. Operations nest; the outermost
    // decides. End returns true when nothing was reported.
    void BeginOperation();
    bool EndOperation(std::vector<std::string>* problems);

    /// The entry for `path` (made and queued on first use), or null once reported.
    AssetEntry* Resolve(std::string_view path, const TypeDescription* expected,
                        const Referrer& from);
    /// Reads and parses a file; null once reported.
    std::unique_ptr<JsonDocument> ReadDocument(std::string_view file);
    /// Compiles a scene file (inside an operation); null once reported.
    std::unique_ptr<TemplateTree> CompileSceneFile(std::string_view file);
    /// True when some file for the asset path exists.
    bool HasFileFor(std::string_view path) const;

    AssetEntry* Find(std::string_view path) const;
    size_t Count() const { return entries_.size(); }
    const AssetFiles& Files() const override { return *files_; }
    void AddImporter(std::string extension, AssetImporter importer);
    void SetCallsOnEnabled(bool calls) { callsOnEnabled_ = calls; }

    // CompileServices
    const TypeRegistry& Types() const override { return types_; }
    const ProjectSettings& Settings() const override { return settings_; }
    Diagnostics& Problems() override { return diagnostics_; }
    Asset* ResolveAsset(std::string_view path, const TypeDescription& target,
                        const Referrer& from) override;
    AssetSource* LinkAsset(std::string_view path, const TypeDescription& target,
                           const Referrer& from) override;
    const TemplateTree* ContainTemplate(std::string_view path, const Referrer& from) override;
    /// What links decoded here load through (the database that owns this state).
    void SetLinkSource(AssetSource* source) { linkSource_ = source; }
    void Defer(std::function<void()> check) override { deferred_.push_back(std::move(check)); }

private:
    struct Candidate {
        std::string file;
        FileKind kind;
    };
    std::vector<Candidate> CandidatesFor(std::string_view path) const;
    AssetEntry* Open(std::string_view path, const Referrer& from);
    /// Reports a path that is not valid; false then.
    bool CheckPath(std::string_view path, const Referrer& from);
    /// Reports why `candidates` (not exactly one) give no asset for `path`.
    void ReportMissing(std::string_view path, const std::vector<Candidate>& candidates,
                       const Referrer& from);
    /// Every asset path in the files (for suggestions), read on first use.
    std::vector<std::string_view> AssetPaths();
    static size_t PathLimit(std::string_view path);
    std::unique_ptr<Asset> MakeAsset(const JsonValue& root, const std::string& file, FileKind kind);
    void LoadEntry(AssetEntry& entry);
    void LoadTemplate(AssetEntry& entry);
    void LoadDataAsset(AssetEntry& entry);
    void Report(const Referrer& from, std::string_view subject, std::string_view message);
    void CallOnEnabled(const std::vector<AssetEntry*>& created);

    std::unique_ptr<AssetFiles> files_;
    const TypeRegistry& types_;
    ProjectSettings settings_;
    std::unordered_map<std::string, std::unique_ptr<AssetEntry>> entries_;
    std::map<std::string, AssetImporter, std::less<>> importers_;
    bool callsOnEnabled_ = true;
    AssetSource* linkSource_ = nullptr;
    std::optional<std::vector<std::string>> assetPaths_;

    // The running operation.
    int depth_ = 0;
    Diagnostics diagnostics_;
    std::vector<AssetEntry*> created_;
    std::deque<AssetEntry*> queue_;
    std::vector<AssetEntry*> loading_;  // entries being read, innermost last
    std::unordered_set<std::string> unreadable_;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace engine::data
