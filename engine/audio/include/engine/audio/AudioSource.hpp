#pragma once
/// AudioSource: a component that plays clips through the world's AudioSystem. Its object
/// owns it; the voices it starts belong to the audio system and end when the clip ends,
/// when Stop is called, or when the source is disabled, deactivated or destroyed.
/// Volume is linear 0..1 and is multiplied by the gain of its mixer group; pitch 1 is
/// normal speed (2 plays an octave up in half the time). Changes to volume, pitch, loop,
/// mixer and group reach playing voices at the end of the frame.

#include <optional>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioSystem;

class AudioSource final : public Component {
    WHIRL_TYPE(AudioSource, Component)

public:
    static void Describe(TypeBuilder<AudioSource>& t);

    Ref<AudioClip> clip;
    float volume = 1;           ///< linear, 0..1
    float pitch = 1;            ///< speed factor, held within 0.01..16
    bool loop = false;          ///< the clip played by Play repeats until stopped
    bool playOnCreate = false;  ///< Play each time the source becomes active and enabled
    Ref<AudioMixer> mixer;      ///< empty: no mixer, gain is `volume`
    std::string group;          ///< group of `mixer`; empty: the mixer's first group

    /// Plays `clip` from its start, replacing what an earlier Play started (one-shots
    /// carry on). A disabled or inactive source, a missing clip or a world without an
    /// audio system plays nothing and says why in the log.
    void Play();
    /// Plays `oneShot` once on a voice of its own at volume * volumeScale, overlapping
    /// whatever this source already plays. Never loops.
    void PlayOneShot(AudioClip* oneShot, float volumeScale);
    void PlayOneShot(AudioClip* oneShot) { PlayOneShot(oneShot, 1); }
    /// Ends every voice of this source, one-shots included.
    void Stop();
    /// Holds every voice of this source where it is; Resume carries on from there.
    void Pause();
    void Resume();
    /// True while a voice of this source plays (not while paused).
    bool IsPlaying() const;
    bool IsPaused() const;

    /// volume times the mixer group's gain: what a voice of this source plays at.
    float EffectiveGain() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    AudioSystem* System(const char* action) const;

    mutable bool warnedNoSystem_ = false;
    mutable std::optional<std::string> warnedGroup_;  // the missing group already reported
};

}  // namespace engine
