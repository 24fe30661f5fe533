#pragma once
// The memory of a world's transforms: the pose blocks a move writes in one pool, their
// cached world values in another, so that a loop moving many objects reads one dense
// line per transform. Owned by the world, which outlives every object in it.

#include "BlockPool.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

// A field added to the pose block would push every move onto a second line.
static_assert(sizeof(Transform) == 64, "a transform's pose block is one cache line");

class TransformPool {
public:
    static constexpr size_t kPerChunk = 256;

    TransformPool()
        : poses_(sizeof(Transform), alignof(Transform), kPerChunk),
          caches_(sizeof(Transform::Cache), 64, kPerChunk) {}

    Transform& Make(SceneObject& owner) {
        auto* cache = new (caches_.Allocate()) Transform::Cache;
        return *new (poses_.Allocate()) Transform(owner, *cache);
    }

    void Release(Transform& t) {
        Transform::Cache* cache = t.cache_;
        t.~Transform();
        poses_.Free(&t);
        cache->~Cache();
        caches_.Free(cache);
    }

    size_t LiveCount() const { return poses_.LiveCount(); }

private:
    BlockPool poses_;
    BlockPool caches_;
};

}  // namespace engine
