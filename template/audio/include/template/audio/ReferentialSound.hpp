#pragma once
/// Sounds by reference: ReferentialSoundClip names one clip, and every
/// ReferentialAudioSource that refers to it plays that clip, so a sound is exchanged in
/// one place for all of them.

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Asset.hpp"
#include "engine/core/Component.hpp"

namespace Mirefold {

class ReferentialSoundClip : public engine::Asset {
    WHIRL_TYPE(ReferentialSoundClip, engine::Asset)

public:
    static void Describe(engine::TypeBuilder<ReferentialSoundClip>& t) {
        t.Field("clip", &ReferentialSoundClip::clip);
    }
    engine::Ref<engine::AudioClip> clip;
    engine::AudioClip* Clip() const { return clip.Get(); }
};

/// Needs an AudioSource on the same object.
class ReferentialAudioSource : public engine::Component {
    WHIRL_TYPE(ReferentialAudioSource, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ReferentialAudioSource>& t) {
        t.Field("clip", &ReferentialAudioSource::clip);
    }

    engine::Ref<ReferentialSoundClip> clip;

    engine::AudioSource* Source() const { return audioSource.Get(); }
    ReferentialSoundClip* Clip() const { return clip.Get(); }
    /// Takes the new sound; a source that is playing starts again with it.
    void Clip(ReferentialSoundClip* sound);

protected:
    /// Hands the referenced clip to the source before either plays on creation.
    void OnEdited() override;
    void OnCreate() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace Mirefold
