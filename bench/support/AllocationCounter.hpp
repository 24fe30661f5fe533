#pragma once
// Counts heap allocations made by this process, so benchmarks can report "allocations
// per iteration" next to their timings. The global operator new of the benchmark
// binary is replaced in AllocationCounter.cpp.

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

}  // namespace bench
