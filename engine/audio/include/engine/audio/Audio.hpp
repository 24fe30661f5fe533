#pragma once
/// engine/audio: clips (WAV files and synthesised recipes), mixers with decibel groups,
/// the AudioSource component and the AudioSystem world module that plays them through
/// OpenAL Soft or, without a device, a recording null back end. Depends on engine/core.

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SynthRecipe.hpp"

namespace engine {

class TypeRegistry;

/// Adds AudioClip, AudioMixer and AudioSource to the registry (call once at start-up).
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
