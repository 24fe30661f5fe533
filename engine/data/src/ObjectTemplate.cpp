/*
 * Answers questions about a template from the tree handed to SetTree, and gives neutral answers,
 * an empty name or zero, while there is no tree.
 */
#include "engine/data/ObjectTemplate.hpp"

#include "TemplateTree.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ObjectTemplate::ObjectTemplate() = default;
ObjectTemplate::~ObjectTemplate() = default;

// Returned by reference, so the fallback is static; a reference into the tree lasts no longer than
// that tree.
const std::string& ObjectTemplate::RootName() const {
    static const std::string kNone;
    return tree_ && !tree_->nodes.empty() ? tree_->nodes.front().properties.name : kNone;
}

int ObjectTemplate::ObjectCount() const {
    return tree_ ? static_cast<int>(tree_->nodes.size()) : 0;
}

int ObjectTemplate::ComponentCount() const {
    return tree_ ? static_cast<int>(tree_->componentCount) : 0;
}

void ObjectTemplate::SetTree(std::unique_ptr<data::TemplateTree> tree) {
    tree_ = std::move(tree);
}

void RegisterDataTypes(TypeRegistry& registry) {
    registry.Add<ObjectTemplate>();
}

}  // namespace engine
