#pragma once
/// SceneObject: a node of the scene graph with a name, a tag, a layer (0-31), an own
/// active flag, a Transform and an ordered list of components. A scene owns its root
/// objects; an object owns its components and its children. Make objects with
/// World::CreateObject and release them with World::Destroy.

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeDescription.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class World;

/// `c` as a T, or null. Described component classes are checked against their type
/// description (a short walk up the base chain); interfaces and other classes fall back
/// to dynamic_cast.
template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && requires { typename T::ThisType; }) {
        if constexpr (std::is_same_v<typename T::ThisType, T>)
            return c->Type().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

class SceneObject final : public Object {
    WHIRL_TYPE(SceneObject, Object)

public:
    /// Data-wired calls reach an object's own operations through this description.
    static void Describe(TypeBuilder<SceneObject>& t) { t.Operation("SetActive", &SceneObject::SetActive); }
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    /// Layers outside 0-31 are clamped into range with an error in the log.
    void SetLayer(int layer);

    Transform& GetTransform() { return *transform_; }
    const Transform& GetTransform() const { return *transform_; }
    World& GetWorld() const { return *world_; }
    /// The scene that holds this object's root.
    Scene& GetScene() const;

    bool IsActiveSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    /// Runs creation, enable and disable hooks of the subtree as its activity changes.
    void SetActive(bool active);
    bool IsDestroyPending() const { return destroyPending_; }

    // Components.
    /// Adds a T; on an active object its creation and enable hooks run inside the call.
    /// Those hooks may destroy the new component or its object (a duplicate singleton
    /// removing itself): the reference returned then points at a torn-down component,
    /// still in memory until the end of the frame, whose IsDestroyPending() is true.
    /// Use TryAddComponent when that case matters.
    template <typename T>
    T& AddComponent();
    /// The same, but empty when the creation hooks destroyed the component or its
    /// object, or marked either (or an ancestor) for destruction this frame.
    template <typename T>
    Ref<T> TryAddComponent();
    /// Adds a component of a registered type by description; null for abstract types.
    Component* AddComponent(const TypeDescription& type);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    /// This object first, then the ancestors; only active objects unless asked.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    /// This object and its descendants, depth first; only active ones unless asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    /// The hooks (TypeDescription::hooks) that any of its components' classes override:
    /// a module delivering a hook skips an object whose mask lacks it without looking at
    /// its components. Whether each component is enabled is not part of it.
    uint32_t ComponentHooks() const { return componentHooks_; }

    // Children, in order (the same as GetTransform().Child(i).Owner()).
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject& Child(int index) const { return *children_[static_cast<size_t>(index)]; }

    /// Calls the named operation on every component of this object that has it (active
    /// objects only; disabled components included). With no receiver at all, an error
    /// goes to the log. Returns the number of components called.
    int SendMessage(std::string_view operation, const OperationArgument& argument = {});
    /// The same for this object and all its active descendants, depth first.
    int BroadcastMessage(std::string_view operation, const OperationArgument& argument = {});

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    SceneObject(World& world, std::string name);

    Component& Attach(std::unique_ptr<Component> component);
    /// Appends a child (already detached from wherever it was) and keeps the
    /// transform's note of having children; RemoveChild is the way back.
    void AddChild(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> RemoveChild(SceneObject& child);
    static bool SurvivedCreation(const Component& c);
    int SendMessageHere(std::string_view operation, const OperationArgument& argument);
    // Depth first over this subtree; shared by the lookups here and in World.
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    Transform* transform_;  // a block of the world's transform pool, freed with this object
    Scene* scene_ = nullptr;  // set for roots; children find it through their root
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentHooks_ = 0;  // kept by Attach and by the world as components go
};

// ---------------------------------------------------------------------------------------

template <typename T>
T& SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(std::is_same_v<typename T::ThisType, T>,
                  "every component class declares WHIRL_TYPE(Class, Base) and its Describe");
    return static_cast<T&>(Attach(std::unique_ptr<Component>(new T())));
}

template <typename T>
Ref<T> SceneObject::TryAddComponent() {
    T& c = AddComponent<T>();
    return SurvivedCreation(c) ? Ref<T>(&c) : Ref<T>();
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* typed = ComponentCast<T>(c.get())) return typed;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
    }
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        const SceneObject& o = t->Owner();
        if (!includeInactive && !o.IsActiveInHierarchy()) continue;
        if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (auto* typed = ComponentCast<T>(c.get())) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

}  // namespace engine
