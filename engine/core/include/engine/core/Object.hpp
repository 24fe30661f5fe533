#pragma once
/// The identity every engine thing shares (scene objects, components, data assets):
/// a slot in a process-wide table with a generation, so that non-owning references
/// can tell cheaply, without atomics, whether their target still exists.
/// Single-threaded: objects are made and destroyed on the main thread only.

#include <cstdint>

namespace engine {

class TypeDescription;

/// Stable identity of a live object. Zero means "nothing".
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool IsNull() const { return slot == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Null once the object has been retired (destroyed, memory not yet released).
    ObjectId Id() const { return id_; }
    /// The type description of the most derived class (see TypeDescription.hpp).
    virtual const TypeDescription& Type() const = 0;
    /// The root of every description chain.
    static const TypeDescription& StaticType();

    /// True while the object with this id exists. O(1).
    static bool IsAlive(ObjectId id);
    /// The live object with this id, or null.
    static Object* Find(ObjectId id);

protected:
    /// Gives the identity back before the memory goes: every reference to this object
    /// tests empty from now on and Find no longer returns it. The destructor does this
    /// when it was not done before.
    void Retire();

private:
    friend class World;
    ObjectId id_;
};

}  // namespace engine
