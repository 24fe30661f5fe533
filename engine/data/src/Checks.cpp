#include "Checks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "FieldWalk.hpp"
#include "engine/core/Asset.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/data/AssetFiles.hpp"

namespace engine::data {
namespace {

// Stops at the first Record without looking at its fields, so a record type that holds a list of
// itself does not make this recurse forever.
bool HoldsRecords(const FieldType& t) {
    return t.kind == FieldKind::Record || (t.kind == FieldKind::List && HoldsRecords(*t.element));
}

// An index is attached without a dot: "steps" and "[2]" give "steps[2]", while "steps[2]" and "to"
// give "steps[2].to". LineOf reads places in this form, so the two must agree.
std::string JoinPlace(std::string_view prefix, std::string_view place) {
    if (prefix.empty()) return std::string(place);
    if (place.empty()) return std::string(prefix);
    return place.front() == '[' ? fmt::format("{}{}", prefix, place)
                                : fmt::format("{}.{}", prefix, place);
}

/// Calls visit(record type, value, label) for every record inside a value, outermost first.
template <typename Visit>
void ForEachRecord(const FieldType& type, void* value, const std::string& label, Visit& visit) {
    if (type.kind == FieldKind::Record) {
        const TypeDescription& record = *type.target();
        visit(record, value, label);
        // The descent happens here and not in visit, so records nested in one that has no check of
        // its own are still reached. A list field "steps" of two records is visited as "steps[0]"
        // and "steps[1]", each followed by the records inside it.
        for (const FieldDescription* f : record.AllFields())
            if (HoldsRecords(*f->type))
                ForEachRecord(*f->type, f->access(value), JoinPlace(label, f->name), visit);
    } else if (type.kind == FieldKind::List && HoldsRecords(*type.element)) {
        const size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i)
            ForEachRecord(*type.element, type.at(value, i), fmt::format("{}[{}]", label, i), visit);
    }
}

/// A report whose places are relative to the value being checked; the record a check runs
/// on sets the prefix that leads to it.
class ValueReport : public CheckReport {
public:
    // Keeps a reference, so the files must outlive the report.
    explicit ValueReport(const AssetFiles& files) : files_(files) {}
    std::string AssetFileProblem(std::string_view relativePath) const override {
        return files_.Problem(relativePath);
    }
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    void Problem(std::string_view place, std::string_view what) override {
        Emit(JoinPlace(prefix_, place), what);
    }

protected:
    // Receives the place already joined to the prefix; a derived report adds the owner's name and
    // the line.
    virtual void Emit(const std::string& place, std::string_view what) = 0;

private:
    const AssetFiles& files_;
    std::string prefix_;
};

// Every reference inside a required field's value must refer to something, and every
// list on the way must hold at least one entry.
void CheckRequired(const FieldType& type, void* at, const std::string& place,
                   ValueReport& report) {
    if (type.kind == FieldKind::AssetLink) {
        if (!type.link(at)->IsSet()) report.Problem(place, "required");
    } else if (type.kind == FieldKind::List) {
        const size_t n = type.size(at);
        if (n == 0) report.Problem(place, "required: the list is empty");
        for (size_t i = 0; i < n; ++i)
            CheckRequired(*type.element, type.at(at, i), fmt::format("{}[{}]", place, i), report);
    } else if (!report.ReferenceTarget(at, type)) {
        report.Problem(place, "required");
    }
}

template <typename Address>
void CheckRequiredFields(const TypeDescription& type, Address address, ValueReport& report) {
    for (const FieldDescription* f : type.AllFields())
        if (f->required) CheckRequired(*f->type, address(*f), f->name, report);
}

// Runs the object's checks, then those of every record in its fields; required fields
// first, since a type's own check may rely on them.
void CheckValue(Object& object, ValueReport& report) {
    report.SetPrefix({});
    CheckRequiredFields(
        object.Type(), [&](const FieldDescription& f) { return FieldAddress(object, f); }, report);
    RunChecks(object, report);
    auto visit = [&](const TypeDescription& record, void* value, const std::string& label) {
        report.SetPrefix(label);
        CheckRequiredFields(
            record, [value](const FieldDescription& f) { return f.access(value); }, report);
        if (record.check) RunChecks(record, value, report);
    };
    for (const FieldDescription* f : object.Type().AllFields())
        if (HoldsRecords(*f->type))
            ForEachRecord(*f->type, FieldAddress(object, *f), f->name, visit);
    report.SetPrefix({});
}

// An empty place means the problem concerns the value as a whole, and the message then has the
// type name with no dot after it.
std::string Labelled(std::string_view typeName, const std::string& place, std::string_view what) {
    if (place.empty()) return fmt::format("{}: {}", typeName, what);
    return fmt::format("{}.{}: {}", typeName, place, what);
}

// The report for a data asset. It keeps the asset, lines, files and diagnostics by reference and
// the file name as a view, so it must not outlive the call that made it.
class AssetReport final : public ValueReport {
public:
    AssetReport(const Asset& asset, std::string_view file, const FieldLines& lines,
                const AssetFiles& files, Diagnostics& out)
        : ValueReport(files), asset_(asset), file_(file), lines_(lines), out_(out) {}

private:
    void Emit(const std::string& place, std::string_view what) override {
        out_.Add(file_, lines_.LineOf(place), Labelled(asset_.Type().name, place, what));
    }
    const Asset& asset_;
    std::string_view file_;
    const FieldLines& lines_;
    Diagnostics& out_;
};

// The tree's objects by path, and what every in-file reference points at.
class TreeIndex {
public:
    // Children are gathered in node order, which is what makes Find settle on the earliest of
    // several siblings with the same name. A negative parent marks a root, which is listed under
    // nobody.
    explicit TreeIndex(const TemplateTree& tree) : tree_(tree) {
        const size_t n = tree.nodes.size();
        children_.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (const int32_t parent = tree.nodes[i].parent; parent >= 0)
                children_[static_cast<size_t>(parent)].push_back(static_cast<int32_t>(i));
    }

    /// "Root/Child/Grandchild". Only problems need it, so it is spelled out when asked for
    /// rather than for every object of every tree checked.
    std::string Path(int32_t node) const {
        const ProtoNode& n = tree_.nodes[static_cast<size_t>(node)];
        return n.parent < 0 ? n.properties.name
                            : fmt::format("{}/{}", Path(n.parent), n.properties.name);
    }

    /// The object at `path` below `from` ("" is `from`), or -1.
    int32_t Find(int32_t from, std::string_view path) const {
        // For "A/B" the first round looks for "A" among the children of `from`, the second for "B"
        // below that, and then start is 4, past the size of 3, which ends the loop. A trailing
        // slash asks for one more child, with an empty name.
        int32_t current = from;
        size_t start = 0;
        while (!path.empty() && start <= path.size()) {
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string_view segment = path.substr(start, slash - start);
            int32_t found = -1;
            for (int32_t c : children_[static_cast<size_t>(current)])
                if (tree_.nodes[static_cast<size_t>(c)].properties.name == segment) {
                    found = c;
                    break;
                }
            if (found < 0) return -1;
            current = found;
            start = slash + 1;
        }
        return current;
    }

    // A transform is no described type of its own; it stands for its object.
    const TypeDescription& TargetType(const RefFixup& f) const {
        if (f.targetComponent < 0) return SceneObject::StaticType();
        return *tree_.nodes[static_cast<size_t>(f.targetNode)]
                    .components[static_cast<size_t>(f.targetComponent)]
                    .type;
    }

    const TemplateTree& Tree() const { return tree_; }

private:
    const TemplateTree& tree_;
    std::vector<std::vector<int32_t>> children_;
};

class ComponentReport final : public ValueReport {
public:
    ComponentReport(const TreeIndex& index, int32_t node, uint32_t component, std::string_view file,
                    const FieldLines& lines, const AssetFiles& files, Diagnostics& out)
        : ValueReport(files), index_(index), node_(node), file_(file), lines_(lines), out_(out) {
        // Object references are not read from the prototype's own values: each fixup of this
        // component is located inside the prototype, and the address found there becomes the key
        // for the type it points at. The keys hold only while the prototype's values stay where
        // they are. A locator that leads nowhere adds no key.
        const ProtoNode& n = index.Tree().nodes[static_cast<size_t>(node)];
        proto_ = &n.components[component];
        for (const RefFixup& f : n.fixups) {
            if (f.component != component) continue;
            const FieldType* type = nullptr;
            if (void* at = Locate(*proto_->prototype, f.locator, type))
                targets_[at] = &index.TargetType(f);
        }
    }

    // Looks the reference up by its address, so a check must pass the reference inside the
    // prototype and not a copy. An object reference with no fixup yields null.
    const TypeDescription* ReferenceTarget(const void* ref, const FieldType& type) const override {
        if (auto it = targets_.find(ref); it != targets_.end()) return it->second;
        // References to objects of the file are only in the fixups; asset ones are set.
        return type.kind == FieldKind::AssetRef ? CheckReport::ReferenceTarget(ref, type) : nullptr;
    }

    // The path starts at the object that owns the component, so "" finds that object itself. The
    // component list is optional; it is replaced when the object is found and left alone when it
    // is not.
    bool FindObject(std::string_view path,
                    std::vector<const TypeDescription*>* components) const override {
        const int32_t found = index_.Find(node_, path);
        if (found < 0) return false;
        if (components) {
            components->clear();
            for (const ProtoComponent& c :
                 index_.Tree().nodes[static_cast<size_t>(found)].components)
                components->push_back(c.type);
        }
        return true;
    }
    bool KnowsObjects() const override { return true; }

private:
    void Emit(const std::string& place, std::string_view what) override {
        out_.Add(
            file_, lines_.LineOf(place),
            fmt::format("{}: {}", index_.Path(node_), Labelled(proto_->type->name, place, what)));
    }

    const TreeIndex& index_;
    int32_t node_;
    const ProtoComponent* proto_ = nullptr;
    std::string_view file_;
    const FieldLines& lines_;
    Diagnostics& out_;
    std::unordered_map<const void*, const TypeDescription*> targets_;
};

// One marked field anywhere on the way is enough, so marking a field that holds records also
// covers the references within them. Steps that carry no field are passed over.
bool ThroughAcyclic(const FieldLocator& locator) {
    for (const FieldStep& step : locator)
        if (step.field && step.field->acyclic) return true;
    return false;
}

// Components as vertices, references through Acyclic fields as edges; every back edge
// of a depth-first walk closes one cycle, reported where it closes.
class CycleFinder {
public:
    CycleFinder(const TreeIndex& index, std::string_view file, const TreeSites& sites,
                Diagnostics& out)
        : index_(index), file_(file), sites_(sites), out_(out) {
        const auto& nodes = index.Tree().nodes;
        // Running totals give each component one vertex number: objects with 2, 0 and 3 components
        // make first_ 0, 2, 2, 5, so component 1 of the last object is vertex 3. The extra last
        // element is the vertex count.
        first_.resize(nodes.size() + 1);
        for (size_t i = 0; i < nodes.size(); ++i)
            first_[i + 1] = first_[i] + nodes[i].components.size();
        edges_.resize(first_.back());
        for (size_t i = 0; i < nodes.size(); ++i)
            for (const RefFixup& f : nodes[i].fixups) {
                // Components that came from an instanced template are included here, since a
                // reference written in this file can close a cycle that runs through them.
                if (!ThroughAcyclic(f.locator)) continue;
                auto& from = edges_[first_[i] + f.component];
                if (f.targetComponent >= 0) {
                    from.push_back(
                        {Vertex(f.targetNode, static_cast<uint32_t>(f.targetComponent)), &f});
                    continue;
                }
                // A reference to an object stands for whichever of its components is used
                // through it: the cycle may close through any of them.
                const size_t count = nodes[static_cast<size_t>(f.targetNode)].components.size();
                // If the object is the component's own, the component gets an edge to itself,
                // which counts as a cycle of one. An object without components adds no edges.
                for (uint32_t c = 0; c < count; ++c) from.push_back({Vertex(f.targetNode, c), &f});
            }
    }

    void Run() {
        std::vector<uint8_t> state(edges_.size(), 0);  // 0 new, 1 on the path, 2 done
        for (size_t start = 0; start < edges_.size(); ++start) {
            if (state[start] != 0) continue;
            // The walk keeps its own stack of a vertex and its next edge, so a long chain of
            // references does not use up the call stack. That stack is also the current path, from
            // which Report reads the cycle.
            std::vector<std::pair<size_t, size_t>> stack{{start, 0}};
            state[start] = 1;
            while (!stack.empty()) {
                auto& [v, next] = stack.back();
                if (next == edges_[v].size()) {
                    state[v] = 2;
                    stack.pop_back();
                    continue;
                }
                // The position moves on before the edge is followed, so coming back to this vertex
                // continues with the next edge. A target in state 2 is skipped, as everything
                // reachable from it has been walked.
                const Edge& e = edges_[v][next++];
                if (state[e.to] == 1)
                    Report(stack, v, e);
                else if (state[e.to] == 0) {
                    state[e.to] = 1;
                    // This may move the stack's elements and leave v and next dangling, so nothing
                    // may use them after it in this round.
                    stack.push_back({e.to, 0});
                }
            }
        }
    }

private:
    struct Edge {
        size_t to;
        const RefFixup* fixup;
    };

    size_t Vertex(int32_t node, uint32_t component) const {
        return first_[static_cast<size_t>(node)] + component;
    }
    std::pair<int32_t, uint32_t> NodeOf(size_t vertex) const {
        // The last start not above the vertex is the one wanted. With first_ 0, 2, 2, 5, vertex 2
        // belongs to object 2 and not to the empty object 1, because upper_bound passes both equal
        // entries.
        const auto it = std::upper_bound(first_.begin(), first_.end(), vertex) - 1;
        const auto node = static_cast<int32_t>(it - first_.begin());
        return {node, static_cast<uint32_t>(vertex - *it)};
    }
    std::string Name(size_t vertex) const {
        const auto [node, component] = NodeOf(vertex);
        return fmt::format(
            "{} ({})", index_.Path(node),
            index_.Tree().nodes[static_cast<size_t>(node)].components[component].type->name);
    }

    // Names the part of the path from the target onwards. With A, B and C on the stack and an edge
    // from C to B, the chain reads B -> C -> B and A is left out, since it leads to the cycle but
    // is not part of it. The line and label are those of the reference that closes it.
    void Report(const std::vector<std::pair<size_t, size_t>>& stack, size_t from, const Edge& e) {
        std::string chain;
        bool inCycle = false;
        for (const auto& [v, unused] : stack) {
            if (v == e.to) inCycle = true;
            if (inCycle) chain += Name(v) + " -> ";
        }
        chain += Name(e.to);
        const auto [node, component] = NodeOf(from);
        const TypeDescription& type =
            *index_.Tree().nodes[static_cast<size_t>(node)].components[component].type;
        const std::string label = LocatorLabel(type.name, e.fixup->locator);
        const FieldLines& lines = sites_.components[static_cast<size_t>(node)][component];
        out_.Add(file_, lines.LineOf(LocatorLabel("", e.fixup->locator)),
                 fmt::format("{}: {}: these references must not lead back to where they start, "
                             "but they form a cycle: {}",
                             index_.Path(node), label, chain));
    }

    const TreeIndex& index_;
    std::string_view file_;
    const TreeSites& sites_;
    Diagnostics& out_;
    std::vector<size_t> first_;
    std::vector<std::vector<Edge>> edges_;
};

}  // namespace

// Follows the place one step at a time and keeps the line of the last value found.
// "transitions[2].to" goes to the member, its third item, then "to"; if "to" was not written, the
// line of the third item is returned. With no JSON at all the result is the line of the whole
// value.
uint32_t FieldLines::LineOf(std::string_view place) const {
    const JsonValue* at = json;
    uint32_t found = line;
    size_t i = 0;
    while (at && i < place.size()) {
        const JsonValue* next = nullptr;
        if (place[i] == '[') {
            const size_t close = place.find(']', i);
            if (close == std::string_view::npos) break;
            size_t index = 0;
            const auto [end, ec] =
                std::from_chars(place.data() + i + 1, place.data() + close, index);
            // The number must fill the brackets and lie within the array; otherwise next stays
            // null and the search ends with the line found so far.
            if (ec == std::errc() && end == place.data() + close && at->IsArray() &&
                index < at->items.size())
                next = &at->items[index];
            i = close + 1;
        } else {
            // A dot is stepped over wherever it stands, including at the start of a place.
            if (place[i] == '.') ++i;
            const size_t stop = std::min(place.find_first_of(".[", i), place.size());
            if (at->IsObject()) next = at->Find(place.substr(i, stop - i));
            i = stop;
        }
        if (!next) break;
        found = next->line;
        at = next;
    }
    return found;
}

// The sites must match the tree object by object and component by component, because both are read
// with the same indexes.
void CheckTree(const TemplateTree& tree, std::string_view file, const TreeSites& sites,
               const AssetFiles& files, Diagnostics& out) {
    const TreeIndex index(tree);
    for (size_t n = 0; n < tree.nodes.size(); ++n) {
        const ProtoNode& node = tree.nodes[n];
        for (size_t c = 0; c < node.components.size(); ++c) {
            // Skipping these avoids reporting the template's problems again for every instance of
            // it.
            if (sites.components[n][c].inherited) continue;
            ComponentReport report(index, static_cast<int32_t>(n), static_cast<uint32_t>(c), file,
                                   sites.components[n][c], files, out);
            CheckValue(*node.components[c].prototype, report);
        }
    }
    // Runs once after the loop, as a cycle may span several objects.
    CycleFinder(index, file, sites, out).Run();
}

void CheckAsset(const Asset& asset, std::string_view file, const FieldLines& lines,
                const AssetFiles& files, Diagnostics& out) {
    AssetReport report(asset, file, lines, files, out);
    // The cast is needed because the record walk passes values on as non-const pointers.
    CheckValue(const_cast<Asset&>(asset), report);
}

}  // namespace engine::data
