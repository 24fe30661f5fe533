#include "template/audio/ReferentialSound.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mirefold {

engine::AudioSource* ReferentialAudioSource::SourceOnObject() const {
    return audioSource ? audioSource.Get() : Owner().GetComponent<engine::AudioSource>();
}

// Loading sets fields before any creation hook runs: the source gets the referenced clip
// now, so that when it plays on creation (before or after this component's own hook,
// as the order on the object has it) it plays that clip and no other.
void ReferentialAudioSource::OnEdited() {
    if (engine::AudioSource* source = SourceOnObject(); source && clip) source->clip = clip->clip;
}

void ReferentialAudioSource::OnCreate() {
    audioSource = Owner().GetComponent<engine::AudioSource>();
    if (!audioSource) {
        engine::Log::Errorf("ReferentialAudioSource", "'{}' has no AudioSource to play through", Owner().Name());
        return;
    }
    const bool hadTheClip = clip && audioSource->clip.Get() == clip->Clip();
    if (clip) audioSource->clip = clip->clip;
    if (!audioSource->playOnCreate) return;
    // A source not yet enabled plays by itself when it is. One enabled already has
    // played: the referenced clip when it had it, else its own (or nothing), which the
    // referenced clip replaces.
    if (audioSource->IsActiveAndEnabled() && !(hadTheClip && audioSource->IsPlaying())) audioSource->Play();
}

// The same hand-over as loading's, for code: before creation the source has not played,
// so it will play this clip when created; after, a playing source restarts with it.
void ReferentialAudioSource::Clip(ReferentialSoundClip* sound) {
    clip = sound;
    engine::AudioSource* source = SourceOnObject();
    if (!source) return;
    source->clip = sound ? sound->clip : engine::Ref<engine::AudioClip>();
    if (source->IsPlaying()) source->Play();
}

}  // namespace Mirefold
