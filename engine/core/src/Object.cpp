#include "engine/core/Object.hpp"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out so that a zero id means "nothing". Freed slots are
// reused last-in first-out; the generation bump makes old ids stale.
struct SlotTable {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> free;
};

// Never destroyed: objects die during static destruction too (code-made assets, caches
// of other modules), and each of them still checks out of the table.
SlotTable& Table() {
    static SlotTable* const table = new SlotTable;
    return *table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
}

Object::~Object() { Retire(); }

void Object::Retire() {
    if (id_.IsNull()) return;
    SlotTable& t = Table();
    Slot& slot = t.slots[id_.slot];
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(id_.slot);
    id_ = {};
}

bool Object::IsAlive(ObjectId id) { return Find(id) != nullptr; }

Object* Object::Find(ObjectId id) {
    const SlotTable& t = Table();
    if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.slot];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
