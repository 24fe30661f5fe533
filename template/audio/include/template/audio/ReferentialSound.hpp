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

/// Needs an AudioSource on the same object. The referenced clip reaches the source by one
/// path whether data or code builds the pair: loading hands it over once the fields are
/// set (OnEdited), code through Clip(sound), both before either component's creation
/// hooks when built in one creation batch. The source then plays on creation with the
/// referenced clip and no other, in whichever order the two were added.
class ReferentialAudioSource : public engine::Component {
    WHIRL_TYPE(ReferentialAudioSource, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ReferentialAudioSource>& t) {
        t.Field("clip", &ReferentialAudioSource::clip);
    }

    engine::AudioSource* Source() const { return audioSource.Get(); }
    ReferentialSoundClip* Clip() const { return clip.Get(); }
    /// Takes the new sound and hands its clip to the object's source at once (also
    /// before creation); a source that is playing starts again with it.
    void Clip(ReferentialSoundClip* sound);

protected:
    void OnEdited() override;
    void OnCreate() override;

private:
    /// The cached source once created, before that the one on the object (or null).
    engine::AudioSource* SourceOnObject() const;

    // Set through Clip(sound) in code, so that the source gets it before it can play
    // anything else; data sets it through the description.
    engine::Ref<ReferentialSoundClip> clip;
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace Mirefold
