/*
 * Lets a scene object play sounds by forwarding its requests to the world's AudioSystem, which
 * owns the voices and their state. Play and PlayOneShot first check that the source is active and
 * has a clip, and warn if not. The system reads the source's fields back while a voice runs, using
 * EffectiveGain to combine volume and mixer, so field edits reach a playing sound. Enabling may
 * start playback, and disabling stops it.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume, "linear 0..1");
    t.Field("pitch", &AudioSource::pitch, "speed factor; 2 is an octave up");
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnCreate", &AudioSource::playOnCreate,
            "play whenever the source becomes active and enabled");
    t.Field("mixer", &AudioSource::mixer);
    t.Field("group", &AudioSource::group, "mixer group; empty for the mixer's first group");
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("Resume", &AudioSource::Resume);
    // The cast picks the overload that takes just a clip, since the bare name would be ambiguous.
    t.Operation("PlayOneShot",
                static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot));
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warningf("audio", "AudioSource on '{}' is disabled or inactive; Play does nothing",
                      Owner().Name());
        return;
    }
    if (!clip) {
        Log::Warningf("audio", "AudioSource on '{}' has no clip to play", Owner().Name());
        return;
    }
    if (AudioSystem* system = System("play")) system->Play(*this);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warningf("audio",
                      "AudioSource on '{}' is disabled or inactive; PlayOneShot does nothing",
                      Owner().Name());
        return;
    }
    if (!oneShot) {
        Log::Warningf("audio", "AudioSource on '{}': PlayOneShot was given no clip",
                      Owner().Name());
        return;
    }
    if (AudioSystem* system = System("play")) system->PlayOneShot(*this, *oneShot, volumeScale);
}

void AudioSource::Stop() {
    // A null action asks System to stay quiet: without an audio system there is nothing to stop,
    // so no warning is due.
    if (AudioSystem* system = System(nullptr)) system->Stop(*this);
}

void AudioSource::Pause() {
    if (AudioSystem* system = System(nullptr)) system->SetPaused(*this, true);
}

void AudioSource::Resume() {
    if (AudioSystem* system = System(nullptr)) system->SetPaused(*this, false);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* system = System(nullptr);
    return system && system->IsPlaying(*this);
}

bool AudioSource::IsPaused() const {
    const AudioSystem* system = System(nullptr);
    return system && system->IsPaused(*this);
}

// Volume 0.5 through a root group at -20 dB gives 0.5 * 0.1 = 0.05. A volume that is not finite
// counts as silence, and a source without a mixer uses its own volume alone.
float AudioSource::EffectiveGain() const {
    const float own = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    const AudioMixer* m = mixer.Get();
    if (!m) return own;
    const int index = group.empty() ? 0 : m->FindGroup(group);
    if (index < 0 || m->groups.empty()) {
        // AudioSystem asks for this gain every frame while a voice lives, so the last group name
        // warned about is remembered to keep the log from filling.
        if (warnedGroup_ != group) {
            Log::Warningf(
                "audio", "AudioSource on '{}': mixer '{}' has no group '{}'; the mixer is bypassed",
                Owner().Name(), m->Name(), group);
            warnedGroup_ = group;
        }
        return own;
    }
    return own * m->GroupGain(index);
}

void AudioSource::OnEnabled() {
    // Runs on each enabling, so switching a source off and on again starts its clip from the
    // beginning.
    if (playOnCreate) Play();
}

void AudioSource::OnDisabled() {
    Stop();
}

AudioSystem* AudioSource::System(const char* action) const {
    AudioSystem* system = GetWorld().GetModule<AudioSystem>();
    // Warns once per source, and only for callers that name an action.
    if (!system && action && !warnedNoSystem_) {
        Log::Warningf("audio", "AudioSource on '{}' cannot {}: the world has no AudioSystem",
                      Owner().Name(), action);
        warnedNoSystem_ = true;
    }
    return system;
}

}  // namespace engine
