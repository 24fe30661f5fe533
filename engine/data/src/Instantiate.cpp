/*
 * Makes new objects in a world, either by copying a live object tree or by building a loaded
 * template. The live path lists the original tree, creates the clones parent first, copies
 * component fields, redirects references that point inside the tree and only then runs the Edited
 * hooks. The template path hands the tree and the placement to data::BuildTree. The public
 * overloads differ only in how they fill the placement and in where the template comes from.
 */
#include "engine/data/Instantiate.hpp"

#include <unordered_map>

#include "FieldWalk.hpp"
#include "TemplateTree.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace engine {
namespace {

// Where the root of a clone goes. position and rotation are borrowed pointers that take effect
// only when both are set, and they then override the pose chosen by keepWorldPose.
struct LivePlacement {
    Transform* parent = nullptr;
    bool keepWorldPose = true;
    const Vector3* position = nullptr;
    const Quaternion* rotation = nullptr;
};

void CopyProperties(const SceneObject& from, SceneObject& to) {
    if (!from.IsActiveSelf()) to.SetActive(false);
    to.SetTag(from.Tag());
    to.SetLayer(from.Layer());
}

// Poses the root clone only; deeper clones copy their local pose in CloneLive.
void PlaceCloneRoot(const Transform& from, Transform& to, const LivePlacement& placement) {
    if (placement.keepWorldPose) {
        // In this mode CloneLive created the root without a parent, so local values are world
        // values here. That is why the pose is set before the parent is attached.
        to.SetLocalPositionAndRotation(from.Position(), from.Rotation());
        to.SetLocalScale(from.LossyScale());
        if (placement.parent) to.SetParent(placement.parent, true);
    } else {
        // Here the root already sits under its new parent, and the original's local values are
        // reused relative to it.
        to.SetLocalPositionAndRotation(from.LocalPosition(), from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
    }
    if (placement.position && placement.rotation) {
        // Puts back the original's local scale in case the world scale was applied above.
        to.SetLocalScale(from.LocalScale());
        to.SetPositionAndRotation(*placement.position, *placement.rotation);
    }
}

SceneObject& CloneLive(SceneObject& original, const LivePlacement& placement) {
    World& world = original.GetWorld();
    // The original's objects are listed before anything is made: the new parent may lie
    // inside the original tree.
    std::vector<SceneObject*> originals;
    std::vector<int32_t> parents;
    std::vector<std::pair<SceneObject*, int32_t>> stack{{&original, -1}};
    while (!stack.empty()) {
        // Copied out by value, since pop_back destroys the entry.
        auto [object, parent] = stack.back();
        stack.pop_back();
        const auto index = static_cast<int32_t>(originals.size());
        originals.push_back(object);
        parents.push_back(parent);
        // Children are pushed last to first so that the first is popped next, which lists a parent
        // before its children and keeps sibling order. For A with children B and C, and D under B,
        // originals is A, B, D, C and parents is -1, 0, 1, 0.
        for (int i = object->ChildCount() - 1; i >= 0; --i)
            stack.push_back({&object->Child(i), index});
    }

    // Lives until the function returns, so creation, redirection and the Edited hooks all happen
    // inside the batch.
    World::CreationBatch batch(world);
    std::unordered_map<const Object*, Object*> cloneOf;
    cloneOf.reserve(originals.size() * 4);
    std::vector<SceneObject*> clones(originals.size());
    std::vector<Component*> made;
    for (size_t i = 0; i < originals.size(); ++i) {
        const SceneObject& from = *originals[i];
        const bool root = parents[i] < 0;
        // A parent's index is lower than its child's, so the clone looked up here already exists.
        // A root that keeps its world pose starts without a parent and is attached by
        // PlaceCloneRoot.
        Transform* parent = root ? (placement.keepWorldPose ? nullptr : placement.parent)
                                 : &clones[static_cast<size_t>(parents[i])]->GetTransform();
        SceneObject& to = world.CreateObject(from.Name(), parent);
        clones[i] = &to;
        cloneOf.emplace(&from, &to);
        CopyProperties(from, to);
        if (root) {
            PlaceCloneRoot(from.GetTransform(), to.GetTransform(), placement);
        } else {
            to.GetTransform().SetLocalPositionAndRotation(from.GetTransform().LocalPosition(),
                                                          from.GetTransform().LocalRotation());
            to.GetTransform().SetLocalScale(from.GetTransform().LocalScale());
        }
        for (const auto& component : from.Components()) {
            const TypeDescription& type = component->Type();
            Component* copy = to.AddComponent(type);
            // A skipped component gets no entry in cloneOf, so references to it keep pointing at
            // the original.
            if (!copy) continue;  // reported by AddComponent
            // This copies references as they are, so until the redirect pass the clone's fields
            // may still point into the original tree.
            data::CopyAllFields(type, *copy, *component);
            cloneOf.emplace(component.get(), copy);
            made.push_back(copy);
        }
    }

    // Targets found in cloneOf move to their clone; references to objects outside the copied tree
    // stay as they are. This has to wait until all clones exist, because a component may refer to
    // an object created later than itself.
    auto redirect = [&cloneOf](void* at, const FieldType& type) {
        Object* target = type.getRef(at);
        if (!target) return;
        if (auto it = cloneOf.find(target); it != cloneOf.end()) type.setRef(at, it->second);
    };
    for (Component* c : made) {
        const TypeDescription& type = c->Type();
        // The type is tested first, then each field, so components and fields without object
        // references are not walked.
        if (!data::HoldsObjectRefs(type)) continue;
        for (const FieldDescription* f : data::CachedFields(type))
            if (data::HoldsObjectRefs(*f->type))
                data::ForEachObjectRef(*f->type, FieldAddress(*c, *f), redirect);
    }
    // A separate last pass, so that a hook sees redirected references in its own component and in
    // the other clones.
    for (Component* c : made) ComponentHooks::Edited(*c);
    return *clones.front();
}

// Yields an object even when the template has no nodes: it logs an error and creates an empty
// object with the template's name under the requested parent.
SceneObject& BuildTemplate(World& world, const ObjectTemplate& objectTemplate,
                           const data::Placement& placement) {
    const data::TemplateTree* tree = objectTemplate.Tree();
    if (!tree || tree->nodes.empty()) {
        Log::Errorf("data", "the template \"{}\" is not loaded; an empty object stands in for it",
                    objectTemplate.Path());
        return world.CreateObject(objectTemplate.Name(), placement.parent);
    }
    return *data::BuildTree(world, *tree, placement).front();
}

}  // namespace

SceneObject& Instantiate(SceneObject& original, Transform* parent, bool keepWorldPose) {
    return CloneLive(original, {parent, keepWorldPose, nullptr, nullptr});
}

SceneObject& Instantiate(SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    // The addresses of the arguments are used only during this call.
    return CloneLive(original, {parent, false, &position, &rotation});
}

SceneObject& Instantiate(World& world, const ObjectTemplate& objectTemplate, Transform* parent,
                         bool keepWorldPose) {
    return BuildTemplate(world, objectTemplate, {parent, keepWorldPose, nullptr, nullptr});
}

SceneObject& Instantiate(World& world, const ObjectTemplate& objectTemplate,
                         const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return BuildTemplate(world, objectTemplate, {parent, false, &position, &rotation});
}

// Returns a pointer, unlike the other overloads, because loading by path can fail; null means
// LoadTemplate gave no template.
SceneObject* Instantiate(World& world, AssetDatabase& assets, std::string_view path,
                         Transform* parent) {
    const ObjectTemplate* objectTemplate = assets.LoadTemplate(path);
    if (!objectTemplate) return nullptr;
    return &Instantiate(world, *objectTemplate, parent);
}

}  // namespace engine
