#pragma once
// BlockPool: fixed-size blocks carved out of large chunks, so that things made one
// after another sit next to each other in memory and a loop over them streams
// through the cache instead of hopping between unrelated heap allocations.
// Blocks never move: an address handed out stays valid until that block is freed.
// Freed blocks are reused last-in first-out; chunks are kept until the pool goes.
// Single-threaded, like every engine object. Under AddressSanitizer free blocks and
// the unused tail of a chunk are poisoned, so a use after free is still reported.

#include <cstddef>
#include <vector>

namespace engine {

class BlockPool {
public:
    /// `blockSize` bytes per block (rounded up to `alignment`, a power of two of at
    /// least alignof(void*)), `blocksPerChunk` blocks per chunk allocation.
    BlockPool(size_t blockSize, size_t alignment, size_t blocksPerChunk);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// Uninitialised memory for one block, aligned as asked.
    void* Allocate();
    /// Gives back a block this pool handed out.
    void Free(void* block);

    size_t BlockSize() const { return blockSize_; }
    /// Blocks handed out and not yet freed.
    size_t LiveCount() const { return live_; }
    size_t ChunkCount() const { return chunks_.size(); }
    /// True when `p` points into one of this pool's chunks (checks and tests).
    bool Owns(const void* p) const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void AddChunk();

    size_t blockSize_;
    size_t alignment_;
    size_t blocksPerChunk_;
    std::vector<std::byte*> chunks_;
    FreeBlock* free_ = nullptr;
    size_t unusedInLastChunk_ = 0;  // never-used blocks at the end of the newest chunk
    size_t live_ = 0;
};

}  // namespace engine
