#pragma once
/// ListExt: list helpers. Shuffle uses one generator shared by every call, seeded from
/// the clock when first used; the application reseeds it with the run's seed so that
/// headless runs and replays repeat.

#include "engine/core/Random.hpp"

#include <iterator>
#include <ranges>

namespace Mirefold {

class ListExt {
public:
    /// Fisher-Yates from the end: while n > 1, draw k in [0, n), decrease n, swap k and n.
    /// Any random-access list whose elements can be swapped, proxy references included
    /// (std::vector<bool>, whose elements std::swap cannot take).
    template <std::ranges::random_access_range List>
        requires std::ranges::sized_range<List> && std::indirectly_swappable<std::ranges::iterator_t<List>>
    static void Shuffle(List& list) {
        engine::Random& random = SharedRandom();
        const auto first = std::ranges::begin(list);
        int n = static_cast<int>(std::ranges::size(list));
        while (n > 1) {
            const int k = random.Range(0, n);
            --n;
            std::ranges::iter_swap(first + k, first + n);
        }
    }

    static void Seed(uint64_t seed) { SharedRandom().Seed(seed); }
    static engine::Random& SharedRandom();
};

}  // namespace Mirefold
