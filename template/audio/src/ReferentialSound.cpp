#include "template/audio/ReferentialSound.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void ReferentialAudioSource::OnCreate() {
    audioSource = Owner().GetComponent<engine::AudioSource>();
    if (!audioSource) {
        engine::Log::Errorf("ReferentialAudioSource", "'{}' has no AudioSource to play through", Owner().Name());
        return;
    }
    if (clip) audioSource->clip = clip->clip;
    if (audioSource->playOnCreate) audioSource->Play();
}

void ReferentialAudioSource::Clip(ReferentialSoundClip* sound) {
    clip = sound;
    if (!audioSource) return;
    audioSource->clip = sound ? sound->clip : engine::Ref<engine::AudioClip>();
    if (audioSource->IsPlaying()) audioSource->Play();
}

}  // namespace Mirefold
