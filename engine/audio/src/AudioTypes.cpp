/*
 * Registers the clip, mixer and source types with the engine's type registry.
 */
#include "engine/audio/Audio.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Add<AudioClip>();
    registry.Add<AudioMixer>();
    registry.Add<AudioSource>();
}

}  // namespace engine
