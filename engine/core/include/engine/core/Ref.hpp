#pragma once
/// Ref<T>: a non-owning reference to a scene object, a component, a transform or a
/// data asset. It tests false once its target has been destroyed (at the end of the
/// frame of a delayed destroy). Copy freely; it never keeps anything alive.

#include "engine/core/Object.hpp"

#include <type_traits>

namespace engine {

class Transform;
class SceneObject;

/// The object whose lifetime decides whether a reference to `x` is valid. For
/// everything but a transform that is `x` itself; a transform lives and dies with its
/// scene object.
ObjectId LifetimeIdOf(const Transform& transform);
inline ObjectId LifetimeIdOf(const Object& object) { return object.Id(); }

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), id_(target ? LifetimeIdOf(*target) : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : target_(other.Get()), id_(other.Get() ? other.Id() : ObjectId{}) {}

    /// The target, or null when it is gone or was never set.
    T* Get() const { return Object::IsAlive(id_) ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    ObjectId Id() const { return id_; }
    /// True when this reference was set to something (which may be gone by now).
    bool WasSet() const { return !id_.IsNull(); }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* target_ = nullptr;
    ObjectId id_;
};

}  // namespace engine
