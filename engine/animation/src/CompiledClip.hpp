#pragma once
// The prepared form of a clip: keys checked, sorted and laid out flat per curve, Smooth
// tangents computed, the transform channel named by an enum instead of a string.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.hpp"
#include "engine/core/TypeDescription.hpp"

namespace engine::animation {

enum class Channel : uint8_t { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale, Field };

struct CompiledCurve {
    std::string path;
    std::string component;
    std::string field;
    Channel channel = Channel::Field;
    int dimension = 1;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<float> times;
    std::vector<float> values;    // `dimension` numbers per key
    std::vector<float> tangents;  // Smooth only: slope per second, `dimension` per key
};

struct CompiledEvent {
    float time = 0;
    std::string operation;
    OperationArgument argument;
};

struct CompiledClip {
    std::string name;
    float length = 0;
    bool loop = true;
    std::vector<CompiledCurve> curves;
    std::vector<CompiledEvent> events;  // by time; equal times keep their written order
};

class CompileProblems;

std::shared_ptr<const CompiledClip> CompileClip(const AnimationClip& clip);
std::shared_ptr<const CompiledClip> CompileClip(const AnimationClip& clip,
                                                const CompileProblems& problems);

/// Writes the curve's `dimension` numbers at `time` (seconds; clamped to the keys).
/// `keyHint` is a key index the caller keeps between samples (any value will do): the
/// search starts there, and the key the sample fell after is left in it.
void SampleCurve(const CompiledCurve& curve, float time, float* out, uint32_t& keyHint);

/// Bumped whenever a clip or controller already in use is prepared again, so animators
/// know to rebind.
uint64_t AssetRevision();
void BumpAssetRevision();

}  // namespace engine::animation
