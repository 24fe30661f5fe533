#pragma once
/// Component: a behaviour attached to a scene object. The object owns it; the world
/// calls its hooks (see docs/architecture.md for the frame order). Components are made
/// with SceneObject::AddComponent<T>() or by loading data, and released with
/// World::Destroy. Plain pointers to components are for use inside one call; keep a
/// Ref<T> across frames. Constructors and destructors must not use Owner(): loaders
/// keep detached prototype components that belong to no object.
/// Component memory comes from pools of equal-sized blocks (see operator new below), so
/// components made one after another lie side by side and the frame's update loop
/// streams through them; `new T` and `delete` work as usual, nothing else changes.

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/TypeDescription.hpp"

#include <cstddef>
#include <new>
#include <string_view>

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;
struct Time;

class Component : public Object {
    WHIRL_TYPE(Component, Object)

public:
    static void Describe(TypeBuilder<Component>& t);

    SceneObject& Owner() const { return *owner_; }
    // Inline and through pointers of their own: the update of a component then reads
    // its transform and the clock without touching its scene object.
    Transform& GetTransform() const { return *transform_; }
    World& GetWorld() const;
    const Time& GetTime() const { return *time_; }
    /// Scaled frame delta in seconds (0 while the time scale is 0).
    float DeltaTime() const { return time_->deltaTime; }

    bool IsEnabled() const { return enabled_; }
    /// Calls OnEnabled/OnDisabled when the object is active and the flag changes.
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not yet destroyed.
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }
    bool IsDestroyPending() const { return destroyPending_; }

    // Routines (see Routine.hpp). Starting runs the first step inside the call. An
    // inactive object cannot start one: the error is logged and an empty handle
    // returned. Routines stop when the component is destroyed or its object becomes
    // inactive; disabling the component does not stop them.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed named calls: the operation (with no argument) is called on this
    // component after `delaySeconds` of game time, at the routine slot of the frame.
    void Invoke(std::string_view operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;

    /// Calls a named operation of this component; false (and an error in the log)
    /// when the type has none by that name or the argument does not fit.
    bool Call(std::string_view operation, const OperationArgument& argument = {});

    // Blocks of a pool per size, shared by every component type of that size; larger or
    // over-aligned components use the global heap. The size passed back on delete is
    // the dynamic type's (the destructor is virtual), which picks the pool.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t alignment) noexcept;

protected:
    Component() = default;

    // Lifecycle hooks; see docs/architecture.md for when each runs.
    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnAfterUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEntered(Collider&) {}
    virtual void OnTriggerStayed(Collider&) {}
    virtual void OnTriggerExited(Collider&) {}
    virtual void OnCollisionBegan(const Collision&) {}
    virtual void OnCollisionStayed(const Collision&) {}
    virtual void OnCollisionEnded(const Collision&) {}
    virtual void OnPointerEntered() {}
    virtual void OnPointerExited() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    /// The data of this component was loaded or changed by a tool.
    virtual void OnEdited() {}

private:
    friend class World;
    friend class SceneObject;
    friend class ComponentHooks;

    // Null while detached (a loader's prototype); set together when attached.
    SceneObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's
    const Time* time_ = nullptr;      // the owner's world's clock
    uint64_t creationIndex_ = 0;
    uint32_t routineCount_ = 0;
    bool enabled_ = true;
    // Packed so that the base stays small: a derived component's own fields then still
    // share the first cache line with the pointers its update reads.
    bool created_ : 1 = false;  // OnCreate has run
    bool started_ : 1 = false;  // OnStart has run
    bool startQueued_ : 1 = false;
    bool activeAndEnabled_ : 1 = false;
    bool destroyPending_ : 1 = false;
    bool tornDown_ : 1 = false;  // OnDestroyed has run; only memory is left
    bool batched_ : 1 = false;   // hooks wait for the creation batch to close
};

/// Entry points other engine modules use to deliver hooks (contacts, pointer) without
/// widening the component's public surface.
class ComponentHooks {
public:
    static void TriggerEntered(Component& c, Collider& other) { c.OnTriggerEntered(other); }
    static void TriggerStayed(Component& c, Collider& other) { c.OnTriggerStayed(other); }
    static void TriggerExited(Component& c, Collider& other) { c.OnTriggerExited(other); }
    static void CollisionBegan(Component& c, const Collision& k) { c.OnCollisionBegan(k); }
    static void CollisionStayed(Component& c, const Collision& k) { c.OnCollisionStayed(k); }
    static void CollisionEnded(Component& c, const Collision& k) { c.OnCollisionEnded(k); }
    static void PointerEntered(Component& c) { c.OnPointerEntered(); }
    static void PointerExited(Component& c) { c.OnPointerExited(); }
    static void Edited(Component& c) { c.OnEdited(); }
};

}  // namespace engine
