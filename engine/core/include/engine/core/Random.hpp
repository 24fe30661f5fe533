#pragma once
/// The engine's seedable random generator (PCG32). The world owns one; seeding it
/// makes a headless run reproducible.

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextUInt();
    /// Uniform in [0, 1], both ends included.
    float Value();
    /// Uniform in [min, max], both ends included (the ends swap if given reversed).
    float Range(float min, float max);
    /// Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace engine
