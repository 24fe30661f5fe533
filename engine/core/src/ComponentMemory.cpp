// Where component memory comes from: one block pool per size class, so that the
// components a scene makes in a row are packed together rather than scattered among
// their objects, names and lists on the general heap.

#include "BlockPool.hpp"
#include "engine/core/Component.hpp"

#include <array>
#include <memory>

namespace engine {
namespace {

constexpr size_t kClassStep = 16;  // the default new alignment
constexpr size_t kLargestPooled = 512;
constexpr size_t kChunkBytes = 64 * 1024;

class ComponentPools {
public:
    static bool Pooled(size_t size) { return size > 0 && size <= kLargestPooled; }

    BlockPool& For(size_t size) {
        const size_t index = (size + kClassStep - 1) / kClassStep - 1;
        std::unique_ptr<BlockPool>& pool = pools_[index];
        if (!pool) {
            const size_t blockSize = (index + 1) * kClassStep;
            // Sizes of whole cache lines start each block on a line of its own.
            const size_t alignment = blockSize % 64 == 0 ? 64 : kClassStep;
            pool = std::make_unique<BlockPool>(blockSize, alignment, kChunkBytes / blockSize);
        }
        return *pool;
    }

private:
    std::array<std::unique_ptr<BlockPool>, kLargestPooled / kClassStep> pools_;
};

// Never destroyed: components die during static destruction too (prototypes kept by
// loaders and caches of other modules), and each gives its block back here.
ComponentPools& Pools() {
    static ComponentPools* const pools = new ComponentPools;
    return *pools;
}

}  // namespace

void* Component::operator new(std::size_t size) {
    if (!ComponentPools::Pooled(size)) return ::operator new(size);
    return Pools().For(size).Allocate();
}

void* Component::operator new(std::size_t size, std::align_val_t alignment) {
    if (static_cast<size_t>(alignment) <= kClassStep) return Component::operator new(size);
    return ::operator new(size, alignment);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!ComponentPools::Pooled(size)) {
        // The unsized forms: clang declares the sized ones only with -fsized-deallocation.
        ::operator delete(p);
        return;
    }
    Pools().For(size).Free(p);
}

void Component::operator delete(void* p, std::size_t size, std::align_val_t alignment) noexcept {
    if (static_cast<size_t>(alignment) <= kClassStep) {
        Component::operator delete(p, size);
        return;
    }
    ::operator delete(p, alignment);
}

}  // namespace engine
