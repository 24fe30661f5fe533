/*
 * Times inverting a transform matrix in two ways, rotating a vector and converting a quaternion;
 * DoNotOptimize keeps the compiler from dropping results nothing else reads.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Math.hpp"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

void TRSInverse(benchmark::State& state) {
    const Vector3 position{1.0f, 2.0f, 3.0f};
    const Quaternion rotation = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    const Vector3 scale{1.0f, 2.0f, 0.5f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Matrix4x4::InverseTRS(position, rotation, scale));
    }
}
BENCHMARK(TRSInverse)->Name("Math/TRSInverse");

void GeneralInverse(benchmark::State& state) {
    // Built once, outside the timed loop, from the same position, rotation and scale as
    // TRSInverse, so the two times can be compared.
    const Matrix4x4 trs = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f),
                                         {1.0f, 2.0f, 0.5f});
    for (auto _ : state) {
        benchmark::DoNotOptimize(trs.Inverse());
    }
}
BENCHMARK(GeneralInverse)->Name("Math/MatrixInverse");

void QuaternionRotate(benchmark::State& state) {
    const Quaternion rotation = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    Vector3 v{1.0f, 0.0f, 0.0f};
    for (auto _ : state) {
        // Each result is the next input, so every rotation has to wait for the one before it.
        v = rotation * v;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(QuaternionRotate)->Name("Math/QuaternionRotate");

void QuaternionEulerRoundTrip(benchmark::State& state) {
    const Quaternion rotation = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    for (auto _ : state) {
        // One iteration covers both conversions, and restarting from the same rotation keeps
        // rounding from building up.
        benchmark::DoNotOptimize(Quaternion::Euler(rotation.EulerAngles()));
    }
}
BENCHMARK(QuaternionEulerRoundTrip)->Name("Math/QuaternionEulerRoundTrip");

}  // namespace
