#pragma once
// Turns a clip recipe into PCM. Every value is checked before anything is rendered, so a
// bad recipe costs nothing and names the first offending field.

#include <span>
#include <string>

#include "Pcm.hpp"
#include "engine/audio/SynthRecipe.hpp"

namespace engine::audio {

struct SynthInput {
    int sampleRate = 44100;
    int seed = 1;
    float tempo = 120;
    std::span<const SynthLayer> layers;
    std::span<const SynthTrack> tracks;
};

/// The number of samples Synthesise makes of the recipe, without rendering them; false
/// with `error` set for the recipes Synthesise refuses, with the same message.
bool MeasureSynthesis(const SynthInput& input, size_t& frames, std::string& error);

/// Mono 16-bit PCM of the recipe; false with `error` set (and `out` untouched) when a
/// value is out of range or the result would be longer than AudioClip::kMaximumRecipeSeconds.
bool Synthesise(const SynthInput& input, Pcm& out, std::string& error);

}  // namespace engine::audio
