/*
 * Hands out raw memory blocks from two sources: a list of freed blocks, tried first, then the
 * untouched tail of the newest chunk. A free block stores the list link in its own bytes, so the
 * list needs no extra memory. No constructors or destructors run here; callers manage object
 * lifetimes themselves.
 */
#include "BlockPool.hpp"

#include <cassert>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define WHIRL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WHIRL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define WHIRL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WHIRL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef WHIRL_POISON
#define WHIRL_POISON(p, n) ((void)(p), (void)(n))
#define WHIRL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

BlockPool::BlockPool(size_t blockSize, size_t alignment, size_t blocksPerChunk)
    : alignment_(alignment < alignof(FreeBlock) ? alignof(FreeBlock) : alignment),
      blocksPerChunk_(blocksPerChunk > 0 ? blocksPerChunk : 1) {
    assert((alignment_ & (alignment_ - 1)) == 0 && "alignment is a power of two");
    const size_t atLeast = blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : blockSize;
    // Rounding up keeps each block in a chunk aligned, not just the first: 20 bytes at alignment 8
    // become (20 + 7) / 8 * 8 = 24.
    blockSize_ = (atLeast + alignment_ - 1) / alignment_ * alignment_;
}

BlockPool::~BlockPool() {
    for (std::byte* chunk : chunks_) {
        WHIRL_UNPOISON(chunk, blockSize_ * blocksPerChunk_);
        ::operator delete(chunk, std::align_val_t(alignment_));
    }
}

// Call only when the newest chunk is used up, since the unused count is overwritten.
void BlockPool::AddChunk() {
    const size_t bytes = blockSize_ * blocksPerChunk_;
    auto* chunk = static_cast<std::byte*>(::operator new(bytes, std::align_val_t(alignment_)));
    WHIRL_POISON(chunk, bytes);
    chunks_.push_back(chunk);
    unusedInLastChunk_ = blocksPerChunk_;
}

void* BlockPool::Allocate() {
    void* block;
    if (free_) {
        // Must precede reading the link, which lies inside the poisoned block.
        WHIRL_UNPOISON(free_, blockSize_);
        block = free_;
        free_ = free_->next;
    } else {
        // Fresh blocks are taken in address order, so a burst of creations is laid
        // out in the order a loop over it will run.
        if (unusedInLastChunk_ == 0) AddChunk();
        // With 4 blocks per chunk and 3 unused, this picks index 1.
        block = chunks_.back() + (blocksPerChunk_ - unusedInLastChunk_) * blockSize_;
        --unusedInLastChunk_;
        WHIRL_UNPOISON(block, blockSize_);
    }
    ++live_;
    return block;
}

void BlockPool::Free(void* block) {
    if (!block) return;
    assert(Owns(block) && "block freed into a pool that did not make it");
    auto* freed = static_cast<FreeBlock*>(block);
    // The link is written before poisoning makes the block inaccessible.
    freed->next = free_;
    free_ = freed;
    WHIRL_POISON(block, blockSize_);
    --live_;
}

bool BlockPool::Owns(const void* p) const {
    const auto* byte = static_cast<const std::byte*>(p);
    for (const std::byte* chunk : chunks_) {
        if (byte < chunk || byte >= chunk + blockSize_ * blocksPerChunk_) continue;
        // Pointers into the middle of a block fail; free blocks still pass.
        return static_cast<size_t>(byte - chunk) % blockSize_ == 0;
    }
    return false;
}

}  // namespace engine
