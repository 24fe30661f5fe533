#pragma once
/// Fnv1a: the 64-bit FNV-1a hash of bytes fed in as many pieces as the caller likes (the
/// same bytes give the same value however they are split). Fast, and not cryptographic:
/// for digests and fingerprints that only have to tell inputs apart. A plain value type.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace engine {

class Fnv1a {
public:
    void Add(const void* bytes, size_t size) {
        // Offset basis and prime as published by the hash's authors.
        for (const auto* b = static_cast<const unsigned char*>(bytes); size > 0; --size, ++b)
            hash_ = (hash_ ^ *b) * 1099511628211ULL;
    }
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    /// The value's bytes as they lie in memory (padding included, so prefer types without).
    template <typename T>
    void AddValue(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "hash the fields of a class, not its bytes");
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace engine
