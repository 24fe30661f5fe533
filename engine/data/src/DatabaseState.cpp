#include "DatabaseState.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "Suggestions.hpp"
#include "engine/core/Log.hpp"

namespace engine::data {
namespace {

std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Assets read through DecodeFields: only other assets can be referred to.
class AssetHost final : public DecodeHost {
public:
    AssetHost(DatabaseState& state, std::string_view file) : state_(state), file_(file) {}
    Asset* ResolveAsset(std::string_view path, const TypeDescription& target, uint32_t line,
                        const std::string& where) override {
        return state_.ResolveAsset(path, target, {file_, line, where});
    }
    AssetSource* LinkAsset(std::string_view path, const TypeDescription& target, uint32_t line,
                           const std::string& where) override {
        return state_.LinkAsset(path, target, {file_, line, where});
    }
    bool AcceptsObjectRefs() const override { return false; }
    void RequestObjectRef(ObjectRefRequest) override {}
    void ForgetObjectRefs(const FieldLocator&) override {}
    const ProjectSettings* Settings() const override { return &state_.Settings(); }

private:
    DatabaseState& state_;
    std::string_view file_;
};

// Measured in bytes, as size() counts them; a path of exactly this length is accepted.
constexpr size_t kMaxPathLength = 1024;

}  // namespace

// Goes by the name alone. Files meant for an importer come out as Other, since the importers are
// not consulted, and the settings file is recognised in whichever folder it lies.
FileKind KindOfFile(std::string_view file) {
    if (file.ends_with(AssetDatabase::kTemplateExtension)) return FileKind::Template;
    if (file.ends_with(AssetDatabase::kAssetExtension)) return FileKind::DataAsset;
    if (file.ends_with(AssetDatabase::kSceneExtension)) return FileKind::Scene;
    if (LastSegment(file) == AssetDatabase::kSettingsFile) return FileKind::Settings;
    return FileKind::Other;
}

bool CheckAssetPath(std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "the path is empty";
        return false;
    }
    if (path.size() > kMaxPathLength) {
        error = fmt::format("the path is longer than {} characters", kMaxPathLength);
        return false;
    }
    for (char c : path) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // names in UTF-8 would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':') {
            error = "paths use '/' between folders and no '\\', ':' or control characters";
            return false;
        }
    }
    size_t start = 0;
    // The comparison includes the end so that "a/" has a second, empty part and is refused. A
    // leading slash likewise makes the first part empty, which rules out absolute paths.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            error = "paths are relative to the assets folder, without empty, '.' or '..' parts";
            return false;
        }
        start = slash + 1;
    }
    return true;
}

DatabaseState::DatabaseState(std::unique_ptr<AssetFiles> files, const TypeRegistry& types,
                             ProjectSettings settings)
    : files_(std::move(files)), types_(types), settings_(std::move(settings)) {}

DatabaseState::~DatabaseState() = default;

// The extension is appended to a path as it stands, so it must include its dot. Adding one a
// second time replaces the earlier importer.
void DatabaseState::AddImporter(std::string extension, AssetImporter importer) {
    importers_[std::move(extension)] = std::move(importer);
}

// The entry may belong to an asset that is still waiting to be loaded. Entries are held by
// pointer, so the address stays good while others are added.
AssetEntry* DatabaseState::Find(std::string_view path) const {
    auto it = entries_.find(std::string(path));
    return it == entries_.end() ? nullptr : it->second.get();
}

void DatabaseState::Report(const Referrer& from, std::string_view subject,
                           std::string_view message) {
    if (from.file.empty())
        diagnostics_.Add(subject, 0, message);
    else if (from.where.empty())
        diagnostics_.Add(from.file, from.line, message);
    else
        diagnostics_.Add(from.file, from.line, fmt::format("{}: {}", from.where, message));
}

// ---------------------------------------------------------------------------------------
// Operations

void DatabaseState::BeginOperation() {
    if (depth_++ == 0) {
        diagnostics_.Clear();
        created_.clear();
        queue_.clear();
        loading_.clear();
        unreadable_.clear();
        assetPaths_.reset();
        deferred_.clear();
    }
}

bool DatabaseState::EndOperation(std::vector<std::string>* problems) {
    // An inner end loads nothing and delivers nothing. Its result tells whether the operation has
    // had problems so far, and assets it asked for may still be unfilled.
    if (depth_ > 1) {
        --depth_;
        return diagnostics_.Count() == 0;
    }
    // Loading an entry can add more to the queue, so this runs until no new references turn up.
    // Templates that ContainTemplate has loaded meanwhile are still queued and are passed over by
    // the state test.
    while (!queue_.empty()) {
        AssetEntry* entry = queue_.front();
        queue_.pop_front();
        if (entry->state == AssetEntry::State::Pending) LoadEntry(*entry);
    }
    std::vector<std::function<void()>> checks;
    checks.swap(deferred_);
    // Checks wait until the queue is empty because they may look into the assets a value refers
    // to.
    for (const auto& check : checks) check();
    // The count covers the whole operation, so one problem discards every asset it created, sound
    // ones included, as they may refer to a broken one. Assets from earlier operations stay.
    const bool ok = diagnostics_.Count() == 0;
    std::vector<AssetEntry*> created;
    // Moved to a local list because an OnEnabled below may begin a new operation, which clears
    // created_.
    created.swap(created_);
    if (!ok) {
        for (AssetEntry* entry : created) entries_.erase(entry->path);
        created.clear();
    }
    depth_ = 0;
    // Must come before OnEnabled, since an operation started there clears the diagnostics. For the
    // same reason the outcome was stored in ok beforehand.
    diagnostics_.Deliver(problems);
    // Outside the operation: OnEnabled may load more.
    if (ok && callsOnEnabled_) CallOnEnabled(created);
    return ok;
}

void DatabaseState::CallOnEnabled(const std::vector<AssetEntry*>& created) {
    // Post-order over the references: an asset's OnEnabled sees the assets it refers to
    // enabled already (except around a cycle).
    std::unordered_set<AssetEntry*> fresh(created.begin(), created.end());
    // Marks an asset when it is first reached, not when it is finished, which is what ends the
    // walk around a cycle. If A refers to B and the created list is A, B, C, the order becomes B,
    // A, C.
    std::unordered_set<AssetEntry*> visited;
    std::vector<AssetEntry*> order;
    std::vector<std::pair<AssetEntry*, size_t>> stack;
    for (AssetEntry* start : created) {
        if (!visited.insert(start).second) continue;
        stack.push_back({start, 0});
        while (!stack.empty()) {
            auto& [entry, next] = stack.back();
            if (next < entry->dependencies.size()) {
                AssetEntry* dep = entry->dependencies[next++];
                // Assets outside this operation are left out, so that they are not enabled a
                // second time. Pushing can move the stack's elements, so entry and next must not
                // be used after it.
                if (fresh.contains(dep) && visited.insert(dep).second) stack.push_back({dep, 0});
                continue;
            }
            order.push_back(entry);
            stack.pop_back();
        }
    }
    // OnEnabled runs unknown code that may remove assets, so the calls go by id and look each one
    // up again; one that is gone is skipped.
    std::vector<ObjectId> ids;
    for (AssetEntry* entry : order) ids.push_back(entry->asset->Id());
    for (ObjectId id : ids)
        if (auto* asset = static_cast<Asset*>(Object::Find(id))) asset->OnEnabled();
}

// ---------------------------------------------------------------------------------------
// Finding and opening files

std::vector<DatabaseState::Candidate> DatabaseState::CandidatesFor(std::string_view path) const {
    std::vector<Candidate> out;
    const auto consider = [&](std::string_view extension, FileKind kind) {
        std::string file = fmt::format("{}{}", path, extension);
        if (files_->Exists(file)) out.push_back({std::move(file), kind});
    };
    consider(AssetDatabase::kTemplateExtension, FileKind::Template);
    consider(AssetDatabase::kAssetExtension, FileKind::DataAsset);
    for (const auto& [extension, importer] : importers_) consider(extension, FileKind::Imported);
    return out;
}

std::vector<std::string_view> DatabaseState::AssetPaths() {
    // Listed once per operation: a misspelling is seldom alone, and files may change between.
    if (!assetPaths_) {
        assetPaths_.emplace();
        for (const std::string& file : files_->List("")) {
            const auto strip = [&](std::string_view extension) {
                if (!file.ends_with(extension)) return false;
                assetPaths_->push_back(file.substr(0, file.size() - extension.size()));
                return true;
            };
            if (strip(AssetDatabase::kTemplateExtension) || strip(AssetDatabase::kAssetExtension))
                continue;
            for (const auto& [extension, importer] : importers_)
                if (strip(extension)) break;
        }
    }
    return {assetPaths_->begin(), assetPaths_->end()};
}

size_t DatabaseState::PathLimit(std::string_view path) {
    // Judged by the last part, so that two short names in one long folder are not near.
    const size_t slash = path.rfind('/');
    const size_t last = slash == std::string_view::npos ? path.size() : path.size() - slash - 1;
    return std::max<size_t>(2, last / 3);
}

// True for an ambiguous or broken file as well, since it asks just whether something with a
// fitting name exists.
bool DatabaseState::HasFileFor(std::string_view path) const {
    return !CandidatesFor(path).empty();
}

bool DatabaseState::CheckPath(std::string_view path, const Referrer& from) {
    std::string error;
    if (CheckAssetPath(path, error)) return true;
    Report(from, path, fmt::format("invalid asset path {}: {}", QuoteJson(path), error));
    return false;
}

AssetEntry* DatabaseState::Resolve(std::string_view path, const TypeDescription* expected,
                                   const Referrer& from) {
    if (!CheckPath(path, from)) return nullptr;
    AssetEntry* entry = Find(path);
    if (!entry) entry = Open(path, from);
    if (!entry) return nullptr;
    if (expected && !entry->asset->Type().IsA(*expected)) {
        Report(from, path,
               fmt::format("the asset {} is a {}, not a {}", QuoteJson(path),
                           entry->asset->Type().name, expected->name));
        return nullptr;
    }
    return entry;
}

// A problem with reading has no line, so 0 is given; a parse error brings its own. The fallback
// text covers a read that failed without an explanation.
std::unique_ptr<JsonDocument> DatabaseState::ReadDocument(std::string_view file) {
    std::string text, error;
    const AssetReadStatus status = files_->Read(file, JsonLimits{}.maxBytes, text, error);
    if (status != AssetReadStatus::Ok) {
        diagnostics_.Add(file, 0, error.empty() ? "no such file" : error);
        return nullptr;
    }
    JsonError parseError;
    std::unique_ptr<JsonDocument> doc = JsonDocument::Parse(std::move(text), parseError);
    if (!doc) diagnostics_.Add(file, parseError.line, parseError.message);
    return doc;
}

AssetEntry* DatabaseState::Open(std::string_view path, const Referrer& from) {
    const std::vector<Candidate> candidates = CandidatesFor(path);
    if (candidates.size() != 1) {
        ReportMissing(path, candidates, from);
        return nullptr;
    }
    const Candidate& found = candidates.front();
    // A broken file is reported once per operation, however often it is referred to.
    if (unreadable_.contains(found.file)) return nullptr;
    auto entry = std::make_unique<AssetEntry>();
    entry->path = std::string(path);
    entry->file = found.file;
    entry->kind = found.kind;
    if (found.kind == FileKind::Imported) {
        std::string bytes, error;
        const AssetReadStatus status =
            files_->Read(found.file, JsonLimits{}.maxBytes * 8, bytes, error);
        const std::string extension = found.file.substr(path.size());
        if (status == AssetReadStatus::Ok)
            entry->asset = importers_.find(extension)->second(bytes, error);
        if (!entry->asset) {
            diagnostics_.Add(found.file, 0,
                             error.empty() ? "the importer could not read the file" : error);
            unreadable_.insert(found.file);
            return nullptr;
        }
        entry->state = AssetEntry::State::Ready;
    } else {
        entry->document = ReadDocument(found.file);
        if (entry->document)
            entry->asset = MakeAsset(entry->document->Root(), entry->file, found.kind);
        if (!entry->asset) {
            unreadable_.insert(found.file);
            return nullptr;
        }
    }
    entry->asset->SetIdentity(entry->path, std::string(LastSegment(path)));
    AssetEntry* raw = entry.get();
    entries_.emplace(raw->path, std::move(entry));
    created_.push_back(raw);
    if (raw->state == AssetEntry::State::Pending) queue_.push_back(raw);
    return raw;
}

// Makes an asset that is still empty, from the header of its file alone. That is enough for
// Resolve to compare types before a single field is decoded.
std::unique_ptr<Asset> DatabaseState::MakeAsset(const JsonValue& root, const std::string& file,
                                                FileKind kind) {
    const std::string_view expectedKind = kind == FileKind::Template ? "template" : "asset";
    const JsonValue* k = root.Find("kind");
    if (!root.IsObject() || !k || !k->IsString() || k->text != expectedKind) {
        // A wrong kind is reported on its own line, a missing one on the line of the root.
        const JsonValue& at = k ? *k : root;
        diagnostics_.Add(
            file, at.line,
            fmt::format("expected \"kind\": \"{}\" in a {} file, found {}", expectedKind,
                        kind == FileKind::Template ? AssetDatabase::kTemplateExtension
                                                   : AssetDatabase::kAssetExtension,
                        k ? DescribeJson(*k) : "no \"kind\""));
        return nullptr;
    }
    if (kind == FileKind::Template) return std::make_unique<ObjectTemplate>();
    const JsonValue* typeName = root.Find("type");
    if (!typeName || !typeName->IsString()) {
        diagnostics_.Add(file, typeName ? typeName->line : root.line,
                         "a data asset needs a \"type\" naming its asset type");
        return nullptr;
    }
    const TypeDescription* type = types_.Find(typeName->text);
    std::string problem;
    // The order matters: each later test uses the type that the first one found to exist, and the
    // first that applies gives the message.
    if (!type)
        problem = fmt::format("unknown asset type {}", QuoteJson(typeName->text));
    else if (!type->IsAsset())
        problem = fmt::format("{} is not an asset type", type->name);
    else if (type->IsA(ObjectTemplate::StaticType()))
        problem = "templates are written as .template.json files";
    else if (!type->create)
        problem = fmt::format("{} is abstract and cannot be made", type->name);
    if (!problem.empty()) {
        diagnostics_.Add(file, typeName->line, problem);
        return nullptr;
    }
    std::unique_ptr<Object> made = type->create();
    // The cast down from Object relies on the IsAsset test above. Ownership passes from one unique
    // pointer to the other.
    return std::unique_ptr<Asset>(static_cast<Asset*>(made.release()));
}

// ---------------------------------------------------------------------------------------
// Loading

void DatabaseState::LoadEntry(AssetEntry& entry) {
    // Comparing counts also catches problems in templates loaded on the way, so a template that
    // contains a broken one is marked as failed too.
    const size_t before = diagnostics_.Count();
    entry.state = AssetEntry::State::Loading;
    // The last element is the asset being filled in, to which new dependencies are credited; the
    // whole list is the chain of templates inside templates.
    loading_.push_back(&entry);
    if (entry.kind == FileKind::Template)
        LoadTemplate(entry);
    else
        LoadDataAsset(entry);
    loading_.pop_back();
    entry.document.reset();
    // Ready means that loading is over, not that it went well; `failed` tells the difference.
    // Problems from deferred checks come later and are not part of it.
    entry.state = AssetEntry::State::Ready;
    entry.failed = diagnostics_.Count() != before;
}

void DatabaseState::LoadTemplate(AssetEntry& entry) {
    // The document becomes shared because deferred checks look up lines in its JSON long after
    // this function has returned.
    const std::shared_ptr<const JsonDocument> document = std::move(entry.document);
    const JsonValue& root = document->Root();
    // An unknown key is a problem but does not stop the load, so further mistakes in the file are
    // reported in the same operation.
    for (const JsonValue& m : root.items)
        if (m.key != "kind" && m.key != "root")
            diagnostics_.Add(entry.file, m.line,
                             fmt::format("unknown key {} (a template has \"kind\" and \"root\")",
                                         QuoteJson(m.key)));
    const JsonValue* object = root.Find("root");
    if (!object) {
        diagnostics_.Add(entry.file, root.line, "a template needs a \"root\" object");
        return;
    }
    TreeCompiler compiler(*this, entry.file);
    compiler.KeepAlive(document);
    if (auto tree = compiler.CompileTemplate(*object))
        static_cast<ObjectTemplate&>(*entry.asset).SetTree(std::move(tree));
}

void DatabaseState::LoadDataAsset(AssetEntry& entry) {
    const std::shared_ptr<const JsonDocument> document = std::move(entry.document);
    const JsonValue& root = document->Root();
    for (const JsonValue& m : root.items)
        if (m.key != "kind" && m.key != "type" && m.key != "fields")
            diagnostics_.Add(
                entry.file, m.line,
                fmt::format("unknown key {} (a data asset has \"kind\", \"type\" and \"fields\")",
                            QuoteJson(m.key)));
    const JsonValue* fields = root.Find("fields");
    // The fields may be left out, and the asset then keeps the values it was created with.
    if (!fields) return;
    if (!fields->IsObject()) {
        diagnostics_.Add(
            entry.file, fields->line,
            fmt::format("fields: expected an object, found {}", DescribeJson(*fields)));
        return;
    }
    AssetHost host(*this, entry.file);
    FieldDecoder decoder(entry.file, diagnostics_, host);
    if (!decoder.DecodeFields(*fields, entry.asset->Type(), *entry.asset, "", {})) return;
    // The captured document keeps alive the JSON that `lines` points into. The plain asset pointer
    // holds because EndOperation runs the checks before it erases entries.
    Defer([asset = entry.asset.get(), file = entry.file, lines = FieldLines::Of(*fields), document,
           this] { CheckAsset(*asset, file, lines, *files_, diagnostics_); });
}

void DatabaseState::ReportMissing(std::string_view path, const std::vector<Candidate>& candidates,
                                  const Referrer& from) {
    if (candidates.size() > 1) {
        Report(from, path,
               fmt::format("the asset path {} is ambiguous: both {} and {} exist", QuoteJson(path),
                           candidates[0].file, candidates[1].file));
    } else if (files_->Exists(fmt::format("{}{}", path, AssetDatabase::kSceneExtension))) {
        Report(from, path,
               fmt::format("{} is a scene; scenes are loaded, not referred to", QuoteJson(path)));
    } else {
        std::string looked = fmt::format("{}{} or {}{}", path, AssetDatabase::kAssetExtension, path,
                                         AssetDatabase::kTemplateExtension);
        for (const auto& [extension, importer] : importers_)
            looked += fmt::format(", {}{}", path, extension);
        Report(from, path,
               fmt::format("no asset {} (looked for {}){}", QuoteJson(path), looked,
                           DidYouMean(path, AssetPaths(), PathLimit(path))));
    }
}

AssetSource* DatabaseState::LinkAsset(std::string_view path, const TypeDescription& target,
                                      const Referrer& from) {
    if (!CheckPath(path, from)) return nullptr;
    // Only what the file's name tells is checked now: the file is read on the first load.
    if (const AssetEntry* entry = Find(path)) {
        if (entry->asset->Type().IsA(target)) return linkSource_;
        Report(from, path,
               fmt::format("the asset {} is a {}, not a {}", QuoteJson(path),
                           entry->asset->Type().name, target.name));
        return nullptr;
    }
    const std::vector<Candidate> candidates = CandidatesFor(path);
    if (candidates.size() != 1) {
        ReportMissing(path, candidates, from);
        return nullptr;
    }
    const bool isTemplate = candidates.front().kind == FileKind::Template;
    if (isTemplate != target.IsA(ObjectTemplate::StaticType())) {
        Report(from, path,
               isTemplate
                   ? fmt::format("{} is a template, not a {}", candidates.front().file, target.name)
                   : fmt::format("{} is not a template", candidates.front().file));
        return nullptr;
    }
    return linkSource_;
}

Asset* DatabaseState::ResolveAsset(std::string_view path, const TypeDescription& target,
                                   const Referrer& from) {
    AssetEntry* entry = Resolve(path, &target, from);
    if (!entry) return nullptr;
    // Nothing is being loaded when a scene or outside code asks, and then there is no one to
    // credit. The same asset may be added several times; CallOnEnabled visits it once.
    if (!loading_.empty()) loading_.back()->dependencies.push_back(entry);
    return entry->asset.get();
}

const TemplateTree* DatabaseState::ContainTemplate(std::string_view path, const Referrer& from) {
    AssetEntry* entry = Resolve(path, &ObjectTemplate::StaticType(), from);
    if (!entry) return nullptr;
    // Found in the middle of its own loading, the template must contain itself. With a and b under
    // way and b containing a, the chain reads a -> b -> a, starting at the first appearance and
    // leaving out whatever led there.
    if (entry->state == AssetEntry::State::Loading) {
        std::string chain;
        auto it = std::find(loading_.begin(), loading_.end(), entry);
        for (; it != loading_.end(); ++it) chain += fmt::format("{} -> ", (*it)->path);
        chain += entry->path;
        Report(from, path,
               fmt::format("the template {} contains itself: {}", QuoteJson(path), chain));
        return nullptr;
    }
    // Loads out of turn because the caller copies from the finished tree. This recurses when that
    // template contains others, and the Loading test above is what ends it.
    if (entry->state == AssetEntry::State::Pending) LoadEntry(*entry);
    // No message here: the problems that made it fail were reported when it was loaded.
    if (entry->failed) return nullptr;
    if (!loading_.empty()) loading_.back()->dependencies.push_back(entry);
    // The tree belongs to the template, so the pointer is good no longer than its entry.
    return static_cast<const ObjectTemplate&>(*entry->asset).Tree();
}

// A scene gets no entry and is not remembered: the tree goes to the caller, and calling again
// compiles it anew. Assets it refers to are resolved and queued as usual, so they are filled in
// when the operation ends.
std::unique_ptr<TemplateTree> DatabaseState::CompileSceneFile(std::string_view file) {
    const std::shared_ptr<const JsonDocument> doc = ReadDocument(file);
    if (!doc) return nullptr;
    const JsonValue& root = doc->Root();
    const JsonValue* kind = root.Find("kind");
    if (!root.IsObject() || !kind || !kind->IsString() || kind->text != "scene") {
        diagnostics_.Add(file, kind ? kind->line : root.line,
                         fmt::format("expected \"kind\": \"scene\" in a .scene.json file, found {}",
                                     kind ? DescribeJson(*kind) : "no \"kind\""));
        return nullptr;
    }
    for (const JsonValue& m : root.items)
        if (m.key != "kind" && m.key != "objects")
            diagnostics_.Add(file, m.line,
                             fmt::format("unknown key {} (a scene has \"kind\" and \"objects\")",
                                         QuoteJson(m.key)));
    const JsonValue* objects = root.Find("objects");
    if (!objects) {
        diagnostics_.Add(file, root.line, "a scene needs an \"objects\" array");
        return nullptr;
    }
    TreeCompiler compiler(*this, file);
    // Shares the document with the compiler, so that the JSON it works from does not depend on
    // this function's own pointer.
    compiler.KeepAlive(doc);
    return compiler.CompileScene(*objects);
}

}  // namespace engine::data
