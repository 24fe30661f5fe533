#pragma once
// Compiles the object tree of a template or scene file into a TemplateTree: checks every
// object, component and field, flattens instances of other templates (with their
// overrides) into the tree, and resolves the references inside the file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Checks.hpp"
#include "Diagnostics.hpp"
#include "FieldDecoder.hpp"
#include "TemplateTree.hpp"

namespace engine {
class Asset;
class AssetFiles;
class TypeRegistry;
struct ProjectSettings;
}  // namespace engine

namespace engine::data {

inline constexpr int32_t kMaxObjectDepth = 64;
inline constexpr size_t kMaxTreeObjects = 100000;
inline constexpr size_t kMaxTreeComponents = 400000;

/// Where a reference to another file was written, for messages.
struct Referrer {
    std::string_view file;
    uint32_t line = 0;
    std::string_view where;
};

/// What the compiler needs from the asset database.
class CompileServices {
public:
    virtual ~CompileServices() = default;
    virtual const TypeRegistry& Types() const = 0;
    virtual const ProjectSettings& Settings() const = 0;
    virtual Diagnostics& Problems() = 0;
    /// The asset (its data may still be on its way), or null once reported.
    virtual Asset* ResolveAsset(std::string_view path, const TypeDescription& target,
                                const Referrer& from) = 0;
    /// Where a link to `path` loads from, or null once reported (see DecodeHost).
    virtual AssetSource* LinkAsset(std::string_view path, const TypeDescription& target,
                                   const Referrer& from) = 0;
    /// The compiled tree of a template instanced in this file, or null once reported
    /// (missing, broken, or containing itself).
    virtual const TemplateTree* ContainTemplate(std::string_view path, const Referrer& from) = 0;
    /// Runs `check` once everything the running load brings in is in place (checks may
    /// look at the assets a value refers to), before the load decides.
    virtual void Defer(std::function<void()> check) = 0;
    /// Where the files of the load come from (checks ask whether files named in data exist).
    virtual const AssetFiles& Files() const = 0;
};

class TreeCompiler final : public DecodeHost {
public:
    TreeCompiler(CompileServices& services, std::string_view file);

    /// The document being compiled, kept for the checks that run at the end of the load.
    void KeepAlive(std::shared_ptr<const JsonDocument> document) {
        document_ = std::move(document);
    }
    /// The "root" object of a template file; null when anything was reported.
    std::unique_ptr<TemplateTree> CompileTemplate(const JsonValue& root);
    /// The "objects" array of a scene file; null when anything was reported.
    std::unique_ptr<TemplateTree> CompileScene(const JsonValue& objects);

    // DecodeHost
    Asset* ResolveAsset(std::string_view path, const TypeDescription& target, uint32_t line,
                        const std::string& where) override;
    AssetSource* LinkAsset(std::string_view path, const TypeDescription& target, uint32_t line,
                           const std::string& where) override {
        return services_.LinkAsset(path, target, {file_, line, where});
    }
    bool AcceptsObjectRefs() const override { return true; }
    void RequestObjectRef(ObjectRefRequest request) override;
    void ForgetObjectRefs(const FieldLocator& prefix) override;
    const ProjectSettings* Settings() const override { return &services_.Settings(); }

private:
    struct Pending {
        int32_t node;
        uint32_t component;
        ObjectRefRequest request;
    };

    void CompileObject(const JsonValue& v, int32_t parent, std::string_view parentPath);
    void CompilePlain(const JsonValue& v, int32_t parent, std::string_view parentPath);
    void CompileInstance(const JsonValue& v, int32_t parent, std::string_view parentPath);
    bool CheckKeys(const JsonValue& v, std::span<const std::string_view> allowed,
                   std::string_view what);
    int32_t AddNode(ProtoNode node);
    int32_t AddBrokenNode(int32_t parent, std::string_view name);
    bool ReadProperties(const JsonValue& v, int32_t node, std::string_view path);
    void ReadComponents(const JsonValue& list, int32_t node, const std::string& path);
    void ReadChildren(const JsonValue& list, int32_t node, const std::string& path);
    void ApplyOverrides(const JsonValue& overrides, int32_t instanceRoot, const std::string& path);
    void ApplyOverride(const JsonValue& entry, int32_t target, const std::string& path);
    void ResolveRequests();
    /// Hands the finished tree to the checks that run at the end of the load.
    void DeferChecks();

    const TypeDescription* ComponentType(std::string_view name, std::string& error) const;
    /// The object at `path` below `from` (-1: the file's root level), or -1 once reported
    /// (`quiet`: a broken instance is on the way and was reported already).
    int32_t FindPath(std::string_view path, int32_t from, bool& quiet, std::string& error,
                     bool listChildren = false) const;
    /// "no object at ..." with the near names of `segment` among `parent`'s children (roots
    /// for -1), and with `listChildren` the children themselves.
    std::string NoObjectAt(std::string_view path, std::string_view segment, int32_t parent,
                           bool listChildren) const;
    /// Component "Type" or "Type#n" of the object; -1 with `error` filled in.
    int32_t FindComponent(int32_t node, std::string_view selector, const TypeDescription* mustBe,
                          std::string& error) const;
    void Fail(uint32_t line, std::string_view message);

    struct ChildKey {
        int32_t parent;
        std::string_view name;
        friend bool operator==(const ChildKey&, const ChildKey&) = default;
    };
    struct ChildKeyHash {
        size_t operator()(const ChildKey& k) const {
            return std::hash<std::string_view>()(k.name) * 31 + static_cast<size_t>(k.parent);
        }
    };
    static constexpr int32_t kAmbiguous = -2;
    /// Built once the tree is complete, so resolving many references stays linear.
    void IndexChildren();

    CompileServices& services_;
    std::unordered_map<ChildKey, int32_t, ChildKeyHash> childIndex_;
    bool indexed_ = false;
    std::string_view file_;
    Diagnostics& diagnostics_;
    FieldDecoder decoder_;
    std::unique_ptr<TemplateTree> tree_;
    std::vector<std::vector<int32_t>> children_;
    std::vector<int32_t> roots_;
    std::vector<Pending> pending_;
    bool scene_ = false;
    bool overriding_ = false;
    size_t overrideBase_ = 0;
    int32_t currentNode_ = -1;
    uint32_t currentComponent_ = 0;
    bool overflowReported_ = false;
    TreeSites sites_;
    std::shared_ptr<const JsonDocument> document_;
    uint32_t siteLine_ = 0;  ///< where objects being added were written in this file
};

/// "Type" and an optional "#n" (0-based among the object's components of that type).
bool SplitComponentName(std::string_view selector, std::string_view& type, uint32_t& index);

}  // namespace engine::data
