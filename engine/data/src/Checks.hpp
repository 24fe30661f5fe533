#pragma once
// The checks that need more than one value: references marked Required that are left
// empty, each type's own check (TypeDescription::check, on components, data assets and
// every record inside them) and reference cycles through fields marked Acyclic. They run once everything an operation loads is in place, since a
// check may look at the assets a value refers to.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Diagnostics.hpp"
#include "Json.hpp"
#include "TemplateTree.hpp"

namespace engine {
class Asset;
class AssetFiles;
}  // namespace engine

namespace engine::data {

/// Where a component or an asset's fields were written, for the lines of messages. The
/// JSON belongs to a document the check keeps alive.
struct FieldLines {
    uint32_t line = 0;                ///< the value as a whole
    const JsonValue* json = nullptr;  ///< its members; null when written elsewhere
    /// Came unchanged from an instanced template, whose own load checked it already.
    bool inherited = false;

    static FieldLines Of(const JsonValue& object) { return {object.line, &object, false}; }
    /// The line of the innermost value written on the way to a place ("transitions[2].to").
    uint32_t LineOf(std::string_view place) const;
};

/// Per object of a tree (same order), per component: where it was written in this file.
/// Objects that came from an instanced template point at the instance.
struct TreeSites {
    std::vector<std::vector<FieldLines>> components;
    std::vector<uint32_t> objects;
};

/// Required references and type checks of every component of the tree and of the
/// records inside them (components inherited unchanged from an instanced template were
/// checked when it loaded), then the cycles through Acyclic fields. Problems name the
/// file, line, object, component and field.
void CheckTree(const TemplateTree& tree, std::string_view file, const TreeSites& sites,
               const AssetFiles& files, Diagnostics& out);

/// Type checks of a data asset and the records inside it.
void CheckAsset(const Asset& asset, std::string_view file, const FieldLines& lines,
                const AssetFiles& files, Diagnostics& out);

}  // namespace engine::data
