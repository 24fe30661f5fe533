/*
 * Adds the sound settings asset, the shared clip reference with the component that plays it, and
 * the settings-screen switch to the caller's type registry.
 */
#include "template/audio/AudioTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/audio/MixerVolumeControl.hpp"
#include "template/audio/ReferentialSound.hpp"
#include "template/audio/SoundSettingToggle.hpp"

namespace Mirefold {

void RegisterTemplateAudioTypes(engine::TypeRegistry& registry) {
    registry.Add<MixerVolumeControl>();
    registry.Add<ReferentialSoundClip>();
    registry.Add<ReferentialAudioSource>();
    registry.Add<SoundSettingToggle>();
}

}  // namespace Mirefold
