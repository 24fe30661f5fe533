#include "Seed.hpp"

#include <chrono>

namespace app {

SeedChoice ChooseSeed(const Options& options, uint64_t clockSeed, std::optional<uint64_t> recordedSeed) {
    if (options.seed) return {*options.seed, false};
    if (options.replayPath) return {recordedSeed.value_or(kFixedSeed), false};
    if (options.recordPath) return {kFixedSeed, false};
    return {clockSeed, true};
}

uint64_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds through a 64-bit mix, so launches a moment apart get unrelated seeds.
    uint64_t x = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

}  // namespace app
