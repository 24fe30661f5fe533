#pragma once
/// ObjectTemplate: a tree of objects and components loaded from a `.template.json` file,
/// ready to be instantiated any number of times (see Instantiate.hpp). It is a data asset:
/// the asset database owns it for the whole run, and fields hold it as
/// Ref<ObjectTemplate> ({"asset": "templates/Robot"} in data). A loaded template has been
/// checked completely, so instantiating it cannot fail.

#include <memory>
#include <string>

#include "engine/core/Asset.hpp"

namespace engine {

class TypeRegistry;

namespace data {
struct TemplateTree;
}

class ObjectTemplate final : public Asset {
    WHIRL_TYPE(ObjectTemplate, Asset)

public:
    static void Describe(TypeBuilder<ObjectTemplate>&) {}
    ObjectTemplate();
    ~ObjectTemplate() override;

    /// False until the database has compiled the file (only seen while loading).
    bool IsLoaded() const { return tree_ != nullptr; }
    /// The name of the root object.
    const std::string& RootName() const;
    /// Objects in the tree, the root and every object of nested instances included.
    int ObjectCount() const;
    int ComponentCount() const;

    /// Internal to the data module.
    const data::TemplateTree* Tree() const { return tree_.get(); }
    void SetTree(std::unique_ptr<data::TemplateTree> tree);

private:
    std::unique_ptr<data::TemplateTree> tree_;
};

/// Registers the data module's own types (ObjectTemplate).
void RegisterDataTypes(TypeRegistry& registry);

}  // namespace engine
