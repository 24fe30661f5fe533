#pragma once
/// Which seed a run of the executable uses. Plain values; nothing here is owned or kept.

#include "CommandLine.hpp"

#include <cstdint>
#include <optional>

namespace app {

struct SeedChoice {
    uint64_t seed = 1;
    bool fromClock = false;  ///< worth logging: the only way to reproduce the run later
};

/// The seed when a run has to be repeatable (a recording without --seed): the default of
/// the shared generator.
constexpr uint64_t kFixedSeed = 1;

/// --seed when given; else the seed a replayed recording was made with (`recordedSeed`,
/// unset when it could not be read); else kFixedSeed while recording; else `clockSeed`.
SeedChoice ChooseSeed(const Options& options, uint64_t clockSeed, std::optional<uint64_t> recordedSeed);

/// A seed from the wall clock, different from one launch to the next.
uint64_t ClockSeed();

}  // namespace app
