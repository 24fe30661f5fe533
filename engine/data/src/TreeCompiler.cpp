#include "TreeCompiler.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "Suggestions.hpp"
#include "engine/core/Asset.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/data/ProjectSettings.hpp"

namespace engine::data {
namespace {

using namespace std::string_view_literals;

// Decides which keys of an override entry are properties; the other keys there are taken as
// component selectors.
constexpr std::string_view kPropertyKeys[] = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale"};
constexpr std::string_view kPlainKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                           "rotation", "scale", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {"instance",  "name",       "tag",      "layer",
                                              "active",    "position",   "rotation", "scale",
                                              "overrides", "components", "children"};

std::vector<std::string_view> ComponentTypeNames(const TypeRegistry& types) {
    std::vector<std::string_view> names;
    for (const TypeDescription* t : types.All())
        if (t->IsComponent()) names.push_back(t->name);
    return names;
}

bool IsPropertyKey(std::string_view key) {
    return std::find(std::begin(kPropertyKeys), std::end(kPropertyKeys), key) !=
           std::end(kPropertyKeys);
}

std::string Join(std::span<const std::string_view> names) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// Without a parent the name stands alone: "" and "Player" give "Player", "Player" and "Arm" give
// "Player/Arm".
std::string ChildPath(std::string_view parent, std::string_view name) {
    return parent.empty() ? std::string(name) : fmt::format("{}/{}", parent, name);
}

std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Splits "Type" or "Type#n": "Light#2" gives "Light" and 2, plain "Light" gives index 0. "Light#",
// "#2" and "Light#2x" are refused. The outputs are written even on failure, so they mean something
// only when the result is true.
bool SplitComponentName(std::string_view selector, std::string_view& type, uint32_t& index) {
    const size_t hash = selector.find('#');
    type = selector.substr(0, hash);
    index = 0;
    if (hash == std::string_view::npos) return !type.empty();
    const std::string_view digits = selector.substr(hash + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The `ec` test catches a number too large for uint32_t; the `end` test catches characters
    // after the digits.
    return !type.empty() && !digits.empty() && ec == std::errc() &&
           end == digits.data() + digits.size();
}

TreeCompiler::TreeCompiler(CompileServices& services, std::string_view file)
    : services_(services),
      file_(file),
      diagnostics_(services.Problems()),
      decoder_(file, services.Problems(), *this),
      tree_(std::make_unique<TemplateTree>()) {}

void TreeCompiler::Fail(uint32_t line, std::string_view message) {
    diagnostics_.Add(file_, line, message);
}

// Success is judged by the number of problems, not by the results of the helpers, so each failing
// path has to report something to make the compile fail. The tree is moved out at the end, so a
// compiler serves for one file.
std::unique_ptr<TemplateTree> TreeCompiler::CompileTemplate(const JsonValue& root) {
    const size_t before = diagnostics_.Count();
    scene_ = false;
    CompileObject(root, -1, "");
    // Runs after the whole file is read, because a reference may name an object that comes later.
    ResolveRequests();
    if (diagnostics_.Count() != before || tree_->nodes.empty()) return nullptr;
    DeferChecks();
    return std::move(tree_);
}

// Works like CompileTemplate, but with any number of roots. An empty array is accepted and gives
// an empty tree, where a template without objects gives null.
std::unique_ptr<TemplateTree> TreeCompiler::CompileScene(const JsonValue& objects) {
    const size_t before = diagnostics_.Count();
    scene_ = true;
    if (!objects.IsArray()) {
        Fail(objects.line,
             fmt::format("objects: expected an array of objects, found {}", DescribeJson(objects)));
        return nullptr;
    }
    for (const JsonValue& o : objects.items) CompileObject(o, -1, "");
    ResolveRequests();
    if (diagnostics_.Count() != before) return nullptr;
    DeferChecks();
    return std::move(tree_);
}

// The callback holds a plain pointer to the tree. Moving `tree_` out afterwards does not move the
// tree itself, so the pointer stays good as long as whoever receives the tree keeps it alive until
// the callback has run. The file name is copied and `sites_` is moved in, so neither depends on
// this compiler still existing.
void TreeCompiler::DeferChecks() {
    services_.Defer(
        [tree = tree_.get(), file = std::string(file_), sites = std::move(sites_),
         document = document_, &files = services_.Files(),
         &diagnostics = diagnostics_] { CheckTree(*tree, file, sites, files, diagnostics); });
}

// Goes on after an unknown key, so that each one is reported with its own line.
bool TreeCompiler::CheckKeys(const JsonValue& v, std::span<const std::string_view> allowed,
                             std::string_view what) {
    bool ok = true;
    for (const JsonValue& m : v.items) {
        if (std::find(allowed.begin(), allowed.end(), m.key) != allowed.end()) continue;
        Fail(m.line, fmt::format("{}: unknown key {} (expected {})", what, QuoteJson(m.key),
                                 Join(allowed)));
        ok = false;
    }
    return ok;
}

// Nodes enter the tree here, which keeps `nodes`, `children_`, `sites_.components` and
// `sites_.objects` the same length and in the same order. The parent must have been added already.
// Callers set `siteLine_` first, since it is recorded as the place of the object and of the
// components it arrives with.
int32_t TreeCompiler::AddNode(ProtoNode node) {
    const auto index = static_cast<int32_t>(tree_->nodes.size());
    // Read before `node` is moved into the tree.
    const int32_t parent = node.parent;
    tree_->maxDepth = std::max(tree_->maxDepth, node.depth);
    tree_->componentCount += node.components.size();
    // Components present already were copied from an instanced template.
    sites_.components.emplace_back(node.components.size(), FieldLines{siteLine_, nullptr, true});
    sites_.objects.push_back(siteLine_);
    tree_->nodes.push_back(std::move(node));
    children_.emplace_back();
    if (parent >= 0)
        children_[static_cast<size_t>(parent)].push_back(index);
    else
        roots_.push_back(index);
    return index;
}

// Takes the place of an instance that could not be used, so that FindPath can stay quiet about
// paths leading below it while the rest of the file is still read.
int32_t TreeCompiler::AddBrokenNode(int32_t parent, std::string_view name) {
    ProtoNode node;
    node.properties.name = std::string(name);
    node.parent = parent;
    node.depth = parent < 0 ? 0 : tree_->nodes[static_cast<size_t>(parent)].depth + 1;
    node.broken = true;
    return AddNode(std::move(node));
}

void TreeCompiler::CompileObject(const JsonValue& v, int32_t parent, std::string_view parentPath) {
    if (!v.IsObject()) {
        Fail(v.line, fmt::format("{}expected an object, found {}",
                                 parentPath.empty() ? "" : fmt::format("{}: ", parentPath),
                                 DescribeJson(v)));
        return;
    }
    // A root has depth 0 and a child one more than its parent, so an object under a parent of
    // depth 2 gets 3.
    const int32_t depth = parent < 0 ? 0 : tree_->nodes[static_cast<size_t>(parent)].depth + 1;
    if (depth > kMaxObjectDepth) {
        Fail(v.line, fmt::format("{}: objects are nested deeper than {} levels", parentPath,
                                 kMaxObjectDepth));
        return;
    }
    if (tree_->nodes.size() >= kMaxTreeObjects || tree_->componentCount >= kMaxTreeComponents) {
        // Objects after the limit are skipped silently; otherwise a huge file would repeat the
        // message for each of them.
        if (!overflowReported_)
            Fail(v.line, fmt::format("more than {} objects or {} components in one file",
                                     kMaxTreeObjects, kMaxTreeComponents));
        overflowReported_ = true;
        return;
    }
    if (v.Find("instance"))
        CompileInstance(v, parent, parentPath);
    else
        CompilePlain(v, parent, parentPath);
}

void TreeCompiler::CompilePlain(const JsonValue& v, int32_t parent, std::string_view parentPath) {
    const JsonValue* name = v.Find("name");
    // The "?" only keeps messages readable when the name is missing or not a string; it is not
    // stored in the node.
    const std::string path = ChildPath(parentPath, name && name->IsString() ? name->text : "?");
    CheckKeys(v, kPlainKeys, path);
    if (!name) Fail(v.line, fmt::format("{}: an object needs a \"name\"", path));
    siteLine_ = v.line;
    ProtoNode node;
    node.parent = parent;
    node.depth = parent < 0 ? 0 : tree_->nodes[static_cast<size_t>(parent)].depth + 1;
    // Added before its contents are read, because the readers below address the node by index and
    // children need it as their parent. This also puts the parent ahead of its children.
    const int32_t index = AddNode(std::move(node));
    ReadProperties(v, index, path);
    if (const JsonValue* c = v.Find("components")) ReadComponents(*c, index, path);
    if (const JsonValue* c = v.Find("children")) ReadChildren(*c, index, path);
}

void TreeCompiler::CompileInstance(const JsonValue& v, int32_t parent,
                                   std::string_view parentPath) {
    const JsonValue& instance = *v.Find("instance");
    const JsonValue* name = v.Find("name");
    // Until the template is loaded its root name is unknown, so messages use the last part of the
    // template path: "props/Crate" shows as "Crate".
    const std::string_view shownName =
        name && name->IsString() ? name->text
                                 : (instance.IsString() ? LastSegment(instance.text) : "?");
    std::string path = ChildPath(parentPath, shownName);
    CheckKeys(v, kInstanceKeys, path);
    if (!instance.IsString() || instance.text.empty()) {
        Fail(instance.line, fmt::format("{}: instance: expected a template path, found {}", path,
                                        DescribeJson(instance)));
        AddBrokenNode(parent, shownName);
        return;
    }
    const TemplateTree* inner =
        services_.ContainTemplate(instance.text, {file_, instance.line, path});
    if (!inner) {
        AddBrokenNode(parent, shownName);
        return;
    }
    const int32_t depth = parent < 0 ? 0 : tree_->nodes[static_cast<size_t>(parent)].depth + 1;
    // The deepest copied object ends up at the sum: an instance at depth 3 of a template with
    // maxDepth 2 reaches 5.
    if (depth + inner->maxDepth > kMaxObjectDepth) {
        Fail(instance.line,
             fmt::format("{}: with this instance objects are nested deeper than {} levels", path,
                         kMaxObjectDepth));
        AddBrokenNode(parent, shownName);
        return;
    }
    // Tested before anything is copied, so an instance goes in whole or not at all. Reaching a
    // limit exactly is allowed.
    if (tree_->nodes.size() + inner->nodes.size() > kMaxTreeObjects ||
        tree_->componentCount + inner->componentCount > kMaxTreeComponents) {
        Fail(instance.line,
             fmt::format("{}: with this instance the file has more than {} objects or {} "
                         "components",
                         path, kMaxTreeObjects, kMaxTreeComponents));
        overflowReported_ = true;
        AddBrokenNode(parent, shownName);
        return;
    }
    // Index that the template's root will get, as it is the first node copied. The offset applies
    // to all indices inside the template: with base 10, its node 2 with parent 1 becomes node 12
    // with parent 11, and a reference to its node 0 becomes one to node 10.
    const auto base = static_cast<int32_t>(tree_->nodes.size());
    siteLine_ = v.line;
    for (const ProtoNode& innerNode : inner->nodes) {
        ProtoNode copy = CloneNode(innerNode);
        // The template's root hangs under the instance's parent; the other nodes keep their parent
        // within the copy.
        copy.parent = innerNode.parent < 0 ? parent : base + innerNode.parent;
        copy.depth = innerNode.depth + depth;
        for (RefFixup& f : copy.fixups) f.targetNode += base;
        AddNode(std::move(copy));
    }
    // With no name given, the object keeps the one from the template, so messages from here on use
    // that.
    if (!name)
        path = ChildPath(parentPath, tree_->nodes[static_cast<size_t>(base)].properties.name);
    ReadProperties(v, base, path);
    // Overrides come before the added components and children, so their paths and "Type#n"
    // selectors see only what the template brought. Added components go behind the inherited ones
    // and do not shift the indices already used by fixups.
    if (const JsonValue* o = v.Find("overrides")) ApplyOverrides(*o, base, path);
    if (const JsonValue* c = v.Find("components")) ReadComponents(*c, base, path);
    if (const JsonValue* c = v.Find("children")) ReadChildren(*c, base, path);
}

// Used for plain objects, instance roots and override targets alike. A failure is reported and the
// remaining properties are still examined.
bool TreeCompiler::ReadProperties(const JsonValue& v, int32_t index, std::string_view path) {
    // Everything else in the object (components, children, overrides, unknown keys) is
    // someone else's to read or report.
    std::vector<std::string_view> reserved{"layer"};
    for (const JsonValue& m : v.items)
        if (!IsPropertyKey(m.key)) reserved.push_back(m.key);
    auto& node = tree_->nodes[static_cast<size_t>(index)];
    bool ok = decoder_.DecodeRecordFields(v, NodeProperties::StaticType(), &node.properties, path,
                                          reserved);
    if (const JsonValue* name = v.Find("name"); name && name->IsString()) {
        // FindPath splits paths at '/' and refuses empty segments, so an object with such a name
        // could not be addressed.
        if (name->text.empty() || name->text.find('/') != std::string_view::npos) {
            Fail(name->line,
                 fmt::format("{}: name: an object name must be non-empty and without '/', found {}",
                             path, DescribeJson(*name)));
            ok = false;
        }
    }
    if (const JsonValue* tag = v.Find("tag");
        tag && tag->IsString() && !services_.Settings().HasTag(tag->text)) {
        Fail(tag->line,
             fmt::format("{}: tag: {} is not a tag of the project (see project.settings.json)",
                         path, DescribeJson(*tag)));
        ok = false;
    }
    if (const JsonValue* layer = v.Find("layer")) {
        // Stays -1 unless a valid layer is found, and then the node keeps the layer it had.
        // Fractions such as 2.5 and numbers such as 32 are refused.
        int value = -1;
        if (layer->IsString()) {
            value = services_.Settings().LayerIndex(layer->text);
            if (value < 0)
                Fail(layer->line, fmt::format("{}: layer: {} is not a layer of the project (see "
                                              "project.settings.json)",
                                              path, DescribeJson(*layer)));
        } else if (layer->IsNumber() && layer->integral && layer->number >= 0 &&
                   layer->number <= 31) {
            value = static_cast<int>(layer->number);
        } else {
            Fail(layer->line,
                 fmt::format("{}: layer: expected a layer name or a number 0-31, found {}", path,
                             DescribeJson(*layer)));
        }
        if (value >= 0)
            node.layer = value;
        else
            ok = false;
    }
    return ok;
}

const TypeDescription* TreeCompiler::ComponentType(std::string_view name,
                                                   std::string& error) const {
    const TypeDescription* type = services_.Types().Find(name);
    if (!type) {
        error = fmt::format("unknown component type {}{}", QuoteJson(name),
                            DidYouMean(name, ComponentTypeNames(services_.Types())));
        return nullptr;
    }
    if (!type->IsComponent()) {
        error = fmt::format("{} is not a component type", type->name);
        return nullptr;
    }
    return type;
}

// Appends the listed components to the node. An entry with a bad type is reported and skipped,
// while reaching the component limit ends the whole list.
void TreeCompiler::ReadComponents(const JsonValue& list, int32_t index, const std::string& path) {
    if (!list.IsArray()) {
        Fail(list.line,
             fmt::format("{}: components: expected an array, found {}", path, DescribeJson(list)));
        return;
    }
    for (const JsonValue& c : list.items) {
        if (!c.IsObject()) {
            Fail(c.line, fmt::format("{}: components: expected an object with a \"type\", found {}",
                                     path, DescribeJson(c)));
            continue;
        }
        const JsonValue* typeName = c.Find("type");
        if (!typeName || !typeName->IsString()) {
            Fail(c.line, fmt::format("{}: components: each component needs a \"type\"", path));
            continue;
        }
        std::string error;
        const TypeDescription* type = ComponentType(typeName->text, error);
        if (type && !type->create)
            error = fmt::format("{} is abstract and cannot be made", type->name);
        // At this point `error` is filled in either by ComponentType or by the abstract test
        // above.
        if (!type || !type->create) {
            Fail(typeName->line, fmt::format("{}: {}", path, error));
            continue;
        }
        if (tree_->componentCount >= kMaxTreeComponents) {
            if (!overflowReported_)
                Fail(c.line,
                     fmt::format("more than {} components in one file", kMaxTreeComponents));
            overflowReported_ = true;
            return;
        }
        std::unique_ptr<Object> made = type->create();
        auto* prototype = static_cast<Component*>(made.release());
        auto& node = tree_->nodes[static_cast<size_t>(index)];
        node.components.push_back({type, std::unique_ptr<Component>(prototype)});
        // Keeps the line records parallel to node.components; ApplyOverride indexes both with the
        // same number.
        sites_.components[static_cast<size_t>(index)].push_back(FieldLines::Of(c));
        ++tree_->componentCount;
        // Must be set before DecodeFields, as RequestObjectRef uses them to note which component a
        // reference found during decoding belongs to.
        currentNode_ = index;
        currentComponent_ = static_cast<uint32_t>(node.components.size() - 1);
        overriding_ = false;
        static constexpr std::string_view kReserved[] = {"type"};
        decoder_.DecodeFields(c, *type, *prototype, path, kReserved);
    }
}

void TreeCompiler::ReadChildren(const JsonValue& list, int32_t index, const std::string& path) {
    if (!list.IsArray()) {
        Fail(list.line,
             fmt::format("{}: children: expected an array, found {}", path, DescribeJson(list)));
        return;
    }
    for (const JsonValue& child : list.items) CompileObject(child, index, path);
}

void TreeCompiler::ApplyOverrides(const JsonValue& overrides, int32_t instanceRoot,
                                  const std::string& path) {
    if (!overrides.IsObject()) {
        Fail(overrides.line,
             fmt::format("{}: overrides: expected an object of \"object path\": {{...}}, found {}",
                         path, DescribeJson(overrides)));
        return;
    }
    // Requests made before these overrides cannot point out of this instance's objects.
    overrideBase_ = pending_.size();
    for (const JsonValue& entry : overrides.items) {
        bool quiet = false;
        std::string error;
        const int32_t target = FindPath(entry.key, instanceRoot, quiet, error, true);
        if (target < 0) {
            if (!quiet) Fail(entry.line, fmt::format("{}: overrides: {}", path, error));
            continue;
        }
        const std::string targetPath = entry.key.empty() ? path : ChildPath(path, entry.key);
        if (!entry.IsObject()) {
            Fail(entry.line,
                 fmt::format(
                     "{}: overrides: expected an object of properties and components, found {}",
                     targetPath, DescribeJson(entry)));
            continue;
        }
        ApplyOverride(entry, target, targetPath);
    }
}

void TreeCompiler::ApplyOverride(const JsonValue& entry, int32_t target, const std::string& path) {
    ReadProperties(entry, target, path);
    for (const JsonValue& m : entry.items) {
        if (IsPropertyKey(m.key)) continue;
        std::string error;
        const int32_t index = FindComponent(target, m.key, nullptr, error);
        if (index < 0) {
            if (error.starts_with("unknown component type")) {
                std::vector<std::string_view> names = ComponentTypeNames(services_.Types());
                names.insert(names.begin(), std::begin(kPropertyKeys), std::end(kPropertyKeys));
                error =
                    fmt::format("unknown component type {} (nor an object property: {}){}",
                                QuoteJson(m.key), Join(kPropertyKeys), DidYouMean(m.key, names));
            }
            Fail(m.line, fmt::format("{}: overrides: {}", path, error));
            continue;
        }
        if (!m.IsObject()) {
            Fail(m.line, fmt::format("{}: overrides: {}: expected an object of fields, found {}",
                                     path, m.key, DescribeJson(m)));
            continue;
        }
        ProtoComponent& c =
            tree_->nodes[static_cast<size_t>(target)].components[static_cast<size_t>(index)];
        currentNode_ = target;
        currentComponent_ = static_cast<uint32_t>(index);
        sites_.components[static_cast<size_t>(target)][static_cast<size_t>(index)] =
            FieldLines::Of(m);
        overriding_ = true;
        decoder_.DecodeFields(m, *c.type, *c.prototype, path, {});
        overriding_ = false;
    }
}

int32_t TreeCompiler::FindPath(std::string_view path, int32_t from, bool& quiet, std::string& error,
                               bool listChildren) const {
    quiet = false;
    int32_t current = from;
    if (current < 0 && !scene_) {
        if (roots_.empty()) return -1;
        current = roots_.front();
    }
    if (path.empty()) {
        if (current >= 0) return current;
        error = "an empty path names no object in a scene; start it with the name of a root object";
        return -1;
    }
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty()) {
            error = fmt::format("malformed object path {}", QuoteJson(path));
            return -1;
        }
        if (current >= 0 && tree_->nodes[static_cast<size_t>(current)].broken) {
            quiet = true;
            return -1;
        }
        int32_t found = -1;
        if (indexed_) {
            auto it = childIndex_.find(ChildKey{current, segment});
            if (it != childIndex_.end()) found = it->second;
        } else {
            const std::vector<int32_t>& candidates =
                current < 0 ? roots_ : children_[static_cast<size_t>(current)];
            for (int32_t c : candidates) {
                if (tree_->nodes[static_cast<size_t>(c)].properties.name != segment) continue;
                found = found >= 0 ? kAmbiguous : c;
                if (found == kAmbiguous) break;
            }
        }
        if (found == kAmbiguous) {
            error = fmt::format("the path {} is ambiguous: two objects are named {} there",
                                QuoteJson(path), QuoteJson(segment));
            return -1;
        }
        if (found < 0) {
            error = NoObjectAt(path, segment, current, listChildren);
            return -1;
        }
        current = found;
        start = slash + 1;
    }
    return current;
}

std::string TreeCompiler::NoObjectAt(std::string_view path, std::string_view segment,
                                     int32_t parent, bool listChildren) const {
    const std::vector<int32_t>& there =
        parent < 0 ? roots_ : children_[static_cast<size_t>(parent)];
    std::vector<std::string_view> names;
    for (int32_t c : there) names.push_back(tree_->nodes[static_cast<size_t>(c)].properties.name);
    // The misspelt segment is swapped for each near name so the whole path can be copied.
    const size_t at = static_cast<size_t>(segment.data() - path.data());
    std::vector<std::string> fixed;
    for (const std::string& name : NearestNames(segment, names))
        fixed.push_back(
            fmt::format("{}{}{}", path.substr(0, at), name, path.substr(at + segment.size())));
    std::string text = fmt::format("no object at {}{}", QuoteJson(path),
                                   DidYouMean(path, {fixed.begin(), fixed.end()}));
    if (listChildren) {
        const std::string_view level = path.substr(0, at == 0 ? 0 : at - 1);
        const std::string owner = level.empty() ? "the instance" : QuoteJson(level);
        text += names.empty() ? fmt::format(" ({} has no children)", owner)
                              : fmt::format(" ({} has the children {})", owner, ListNames(names));
    }
    return text;
}

// Counts the components that are of the named type or derive from it, starting at 0. On an object
// with a Light and then a type derived from it, "Light#1" picks the second. With `mustBe` given,
// the component picked must also be of that type; a mismatch is an error and the search does not
// go on to a later one.
int32_t TreeCompiler::FindComponent(int32_t node, std::string_view selector,
                                    const TypeDescription* mustBe, std::string& error) const {
    std::string_view typeName;
    uint32_t wanted = 0;
    if (!SplitComponentName(selector, typeName, wanted)) {
        error = fmt::format("malformed component {} (expected \"Type\" or \"Type#n\")",
                            QuoteJson(selector));
        return -1;
    }
    const TypeDescription* type = ComponentType(typeName, error);
    if (!type) return -1;
    const auto& components = tree_->nodes[static_cast<size_t>(node)].components;
    uint32_t seen = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        if (!components[i].type->IsA(*type)) continue;
        if (seen++ != wanted) continue;
        if (mustBe && !components[i].type->IsA(*mustBe)) {
            error = fmt::format("the component {} is a {}, not the {} the field takes",
                                QuoteJson(selector), components[i].type->name, mustBe->name);
            return -1;
        }
        return static_cast<int32_t>(i);
    }
    error =
        fmt::format("the object {} has no {} component",
                    QuoteJson(tree_->nodes[static_cast<size_t>(node)].properties.name), selector);
    return -1;
}

// Maps (parent, name) to a node, with roots under parent -1. It is a snapshot, so it may be built
// only when no more objects will be added or renamed.
void TreeCompiler::IndexChildren() {
    childIndex_.clear();
    childIndex_.reserve(tree_->nodes.size());
    for (size_t i = 0; i < tree_->nodes.size(); ++i) {
        const ProtoNode& node = tree_->nodes[i];
        auto [it, added] = childIndex_.try_emplace(ChildKey{node.parent, node.properties.name},
                                                   static_cast<int32_t>(i));
        // Further objects with the same name leave the entry ambiguous, just as the scan in
        // FindPath does.
        if (!added) it->second = kAmbiguous;
    }
    indexed_ = true;
}

// Turns the queued requests into fixups that hold indices. With up to 16 requests FindPath scans
// the siblings; beyond that the index is built once for all of them.
void TreeCompiler::ResolveRequests() {
    if (pending_.size() > 16) IndexChildren();
    for (Pending& p : pending_) {
        const ObjectRefRequest& r = p.request;
        bool quiet = false;
        std::string error;
        const int32_t target = FindPath(r.path, -1, quiet, error);
        if (target < 0) {
            if (!quiet) Fail(r.line, fmt::format("{}: {}", r.where, error));
            continue;
        }
        // Stays -1 for fields that take the object itself, which is how a fixup marks them.
        int32_t component = -1;
        if (r.type->kind == FieldKind::ComponentRef) {
            if (tree_->nodes[static_cast<size_t>(target)].broken) continue;
            const TypeDescription* fieldTarget = r.type->target();
            // With no component named, the field's own type is the selector, so the first
            // component of that type or a derived one is taken.
            const std::string selector = r.component.empty() ? fieldTarget->name : r.component;
            component = FindComponent(target, selector, fieldTarget, error);
            if (component < 0) {
                Fail(r.line, fmt::format("{}: {}", r.where, error));
                continue;
            }
        }
        // Stored on the node that owns the field, not on the one it points to; CloneNode thus
        // copies it along with its component.
        tree_->nodes[static_cast<size_t>(p.node)].fixups.push_back(
            RefFixup{p.component, r.locator, target, component});
    }
    pending_.clear();
}

Asset* TreeCompiler::ResolveAsset(std::string_view path, const TypeDescription& target,
                                  uint32_t line, const std::string& where) {
    return services_.ResolveAsset(path, target, {file_, line, where});
}

// Called while fields are decoded; the path is only queued, together with the component being
// read, because its target may not exist yet.
void TreeCompiler::RequestObjectRef(ObjectRefRequest request) {
    pending_.push_back({currentNode_, currentComponent_, std::move(request)});
}

// Drops references recorded for a value that an override is about to replace; otherwise the old
// ones would be written into the new value. They can sit in two places: fixups copied from the
// template, and requests queued by the current overrides. Both are matched by component and by
// locator prefix, so replacing a whole list also drops the references in its elements.
void TreeCompiler::ForgetObjectRefs(const FieldLocator& prefix) {
    // Only an override can replace a value that already has references; fresh components
    // are read once, and their keys are unique.
    if (!overriding_) return;
    auto& fixups = tree_->nodes[static_cast<size_t>(currentNode_)].fixups;
    std::erase_if(fixups, [&](const RefFixup& f) {
        return f.component == currentComponent_ && StartsWith(f.locator, prefix);
    });
    // Requests queued before the current overrides are left alone; the `min` keeps the iterator
    // inside the vector.
    const auto first =
        pending_.begin() + static_cast<std::ptrdiff_t>(std::min(overrideBase_, pending_.size()));
    pending_.erase(std::remove_if(first, pending_.end(),
                                  [&](const Pending& p) {
                                      return p.node == currentNode_ &&
                                             p.component == currentComponent_ &&
                                             StartsWith(p.request.locator, prefix);
                                  }),
                   pending_.end());
}

}  // namespace engine::data
