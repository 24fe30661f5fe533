#pragma once
// Work made in OpaqueWork.cpp, out of sight of the benchmarks that call it: they see
// only these interfaces, so the compiler cannot devirtualise or inline the calls, and a
// baseline pays for a real indirect call just as the world's dispatch does. The objects
// live in the world (components) or in the returned list (plain structs) and are owned
// there.

#include <memory>
#include <vector>

#include "engine/core/World.hpp"

namespace bench {

/// One per-frame call behind a virtual function.
class Ticking {
public:
    virtual void Tick() = 0;
    virtual int Ticks() const = 0;

protected:
    ~Ticking() = default;
};

/// Adds `count` components that count their updates; each also counts Tick() calls
/// into the same field. The pointers are the components themselves.
std::vector<Ticking*> AddTickers(engine::World& world, int count);

/// Adds `count` components that each add the frame's delta time to a field and move
/// their own transform along x by it in OnUpdate.
void AddMovers(engine::World& world, int count);

/// The same work on plain structs: each call adds `deltaSeconds` to a field and to the
/// x of a position the struct keeps.
class Moving {
public:
    virtual ~Moving() = default;
    virtual void Move(float deltaSeconds) = 0;
    virtual float Elapsed() const = 0;
};

/// One heap object each, made one after another like components are.
std::vector<std::unique_ptr<Moving>> MakeRawMovers(int count);

}  // namespace bench
