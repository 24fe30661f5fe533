/*
 * Turns a compiled tree into live objects and provides the field copying that both this and the
 * cloning of nodes rely on. Building takes two passes: the first creates the objects and
 * components in tree order and copies the prototype values, the second points references at the
 * new objects. Edit hooks run last, when the values and references are in place. The tree itself
 * is only read, so one tree can be built many times.
 */
#include "TemplateTree.hpp"

#include <unordered_map>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine::data {

void NodeProperties::Describe(TypeBuilder<NodeProperties>& t) {
    t.Field("name", &NodeProperties::name);
    t.Field("tag", &NodeProperties::tag);
    t.Field("active", &NodeProperties::active);
    t.Field("position", &NodeProperties::position);
    t.Field("rotation", &NodeProperties::rotation);
    t.Field("scale", &NodeProperties::scale);
}

const std::vector<const FieldDescription*>& CachedFields(const TypeDescription& type) {
    // Keyed by the address of the description. References into an unordered_map survive later
    // insertions, so a returned list stays valid while other types are added.
    static std::unordered_map<const TypeDescription*, std::vector<const FieldDescription*>> cache;
    auto it = cache.find(&type);
    if (it == cache.end()) it = cache.emplace(&type, type.AllFields()).first;
    return it->second;
}

// Both objects must really be of `type`, because the fields are reached by address within the
// object.
void CopyAllFields(const TypeDescription& type, Object& dst, Object& src) {
    for (const FieldDescription* f : CachedFields(type))
        f->type->copy(FieldAddress(dst, *f), FieldAddress(src, *f));
}

ProtoNode CloneNode(const ProtoNode& node) {
    ProtoNode copy;
    copy.properties = node.properties;
    copy.layer = node.layer;
    // The parent and the fixup targets are still indices into the source tree; a caller that puts
    // the copy into another tree has to shift them.
    copy.parent = node.parent;
    copy.depth = node.depth;
    copy.broken = node.broken;
    copy.fixups = node.fixups;
    copy.components.reserve(node.components.size());
    for (const ProtoComponent& c : node.components) {
        std::unique_ptr<Object> made = c.type->create();
        auto* component = static_cast<Component*>(made.release());
        CopyAllFields(*c.type, *component, *c.prototype);
        copy.components.push_back({c.type, std::unique_ptr<Component>(component)});
    }
    return copy;
}

namespace {

void PlaceRoot(Transform& t, const ProtoNode& node, const Placement& placement) {
    const NodeProperties& p = node.properties;
    if (placement.keepWorldPose && placement.parent) {
        // Made at the scene root with the pose as a world pose, then moved under the
        // parent keeping it.
        t.SetLocalPositionAndRotation(p.position, p.rotation);
        t.SetLocalScale(p.scale);
        t.SetParent(placement.parent, true);
    } else {
        t.SetLocalPositionAndRotation(p.position, p.rotation);
        t.SetLocalScale(p.scale);
    }
    // Applied only when both are given, and after parenting, so this world pose wins over the one
    // in the file. With several roots, each one gets the same pose.
    if (placement.position && placement.rotation)
        t.SetPositionAndRotation(*placement.position, *placement.rotation);
}

}  // namespace

std::vector<SceneObject*> BuildTree(World& world, const TemplateTree& tree,
                                    const Placement& placement) {
    // Lives until the function returns, so the reference pass and the edit hooks also run inside
    // the batch.
    World::CreationBatch batch(world);
    const size_t n = tree.nodes.size();
    std::vector<SceneObject*> objects(n);
    std::vector<uint32_t> firstComponent(n);
    std::vector<Component*> components;
    components.reserve(tree.componentCount);
    std::vector<SceneObject*> roots;

    for (size_t i = 0; i < n; ++i) {
        const ProtoNode& node = tree.nodes[i];
        const bool root = node.parent < 0;
        // A parent comes before its children in the tree, so its entry in `objects` is already
        // filled.
        Transform* parent =
            root ? placement.parent : &objects[static_cast<size_t>(node.parent)]->GetTransform();
        // Such a root is created without a parent; PlaceRoot attaches it once its pose is set.
        if (root && placement.keepWorldPose) parent = nullptr;
        SceneObject& object = world.CreateObject(node.properties.name, parent);
        objects[i] = &object;
        // Inactive before anything is added, so no hook could run for it.
        if (!node.properties.active) object.SetActive(false);
        object.SetTag(node.properties.tag);
        object.SetLayer(node.layer);
        if (root) {
            PlaceRoot(object.GetTransform(), node, placement);
            roots.push_back(&object);
        } else {
            object.GetTransform().SetLocalPositionAndRotation(node.properties.position,
                                                              node.properties.rotation);
            object.GetTransform().SetLocalScale(node.properties.scale);
        }
        // Maps (node, component) to the flat list. Nodes with 2, 0 and 3 components start at 0, 2
        // and 2, so component 1 of the third node is components[3].
        firstComponent[i] = static_cast<uint32_t>(components.size());
        for (const ProtoComponent& c : node.components) {
            Component* made = object.AddComponent(*c.type);
            CopyAllFields(*c.type, *made, *c.prototype);
            components.push_back(made);
        }
    }

    // A separate pass, because a reference may point to an object that comes later in the tree.
    for (size_t i = 0; i < n; ++i) {
        for (const RefFixup& f : tree.nodes[i].fixups) {
            Component& from = *components[firstComponent[i] + f.component];
            const FieldType* type = nullptr;
            void* at = Locate(from, f.locator, type);
            if (!at) continue;  // cannot happen for a checked tree; never write out of bounds
            const auto target = static_cast<size_t>(f.targetNode);
            Object* to =
                f.targetComponent < 0
                    ? static_cast<Object*>(objects[target])
                    : components[firstComponent[target] + static_cast<uint32_t>(f.targetComponent)];
            type->setRef(at, to);
        }
    }
    // Waits for the loop above, so no hook sees a reference that is still unset.
    for (Component* c : components) ComponentHooks::Edited(*c);
    return roots;
}

}  // namespace engine::data
