#pragma once
/// ListExt: list helpers. Shuffle uses one generator shared by every call, seeded from
/// the clock when first used; the application reseeds it with the run's seed so that
/// headless runs and replays repeat.

#include "engine/core/Random.hpp"

#include <utility>
#include <vector>

namespace Mirefold {

class ListExt {
public:
    /// Fisher-Yates from the end: while n > 1, draw k in [0, n), decrease n, swap k and n.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        engine::Random& random = SharedRandom();
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = random.Range(0, n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }

    static void Seed(uint64_t seed) { SharedRandom().Seed(seed); }
    static engine::Random& SharedRandom();
};

}  // namespace Mirefold
