#pragma once
// A template or scene file compiled and fully checked: objects in pre-order, each with
// detached prototype components holding the decoded field values, and the references
// inside the file as (object, component) indices. Building it into a world cannot fail,
// which is what lets a bad file be refused before anything reaches a live scene.

#include <memory>
#include <string>
#include <vector>

#include "FieldWalk.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/TypeDescription.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class SceneObject;
class Transform;
class World;
}  // namespace engine

namespace engine::data {

/// The object properties written in a file, as a record so the field decoder reads them.
struct NodeProperties {
    WHIRL_RECORD(NodeProperties)
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vector3 position = Vector3::Zero();
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale = Vector3::One();
    static void Describe(TypeBuilder<NodeProperties>& t);
};

struct ProtoComponent {
    const TypeDescription* type = nullptr;
    /// Made with the type's factory and never attached to an object or a world.
    std::unique_ptr<Component> prototype;
};

/// A reference from a component of this object to an object or component of the tree.
struct RefFixup {
    uint32_t component = 0;
    FieldLocator locator;
    int32_t targetNode = 0;
    int32_t targetComponent = -1;  ///< -1: the object itself (object and transform refs)
};

struct ProtoNode {
    NodeProperties properties;
    int layer = 0;
    int32_t parent = -1;  ///< index in the tree; -1 for roots
    int32_t depth = 0;    ///< 0 for roots
    /// Stands in for an instance whose template failed to load: paths through it are
    /// not reported a second time.
    bool broken = false;
    std::vector<ProtoComponent> components;
    std::vector<RefFixup> fixups;
};

struct TemplateTree {
    std::vector<ProtoNode> nodes;  ///< pre-order: a parent comes before its children
    size_t componentCount = 0;
    int32_t maxDepth = 0;
};

/// A copy with prototypes of its own (so overrides can change them).
ProtoNode CloneNode(const ProtoNode& node);

/// Copies every described field, bases first (CopyFields with the field list cached).
void CopyAllFields(const TypeDescription& type, Object& dst, Object& src);
const std::vector<const FieldDescription*>& CachedFields(const TypeDescription& type);

/// Where the roots of a tree go.
struct Placement {
    Transform* parent = nullptr;
    /// Roots take their pose as a world pose (under `parent` too) rather than a local one.
    bool keepWorldPose = false;
    /// When set, the roots are moved to this world position and rotation.
    const Vector3* position = nullptr;
    const Quaternion* rotation = nullptr;
};

/// Creates the objects in the world inside one creation batch, redirects the references,
/// calls OnEdited on every component, and returns the roots.
std::vector<SceneObject*> BuildTree(World& world, const TemplateTree& tree,
                                    const Placement& placement);

}  // namespace engine::data
