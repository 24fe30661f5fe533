/*
 * Decides which voices exist, how loud and fast they are and when they end, and passes those
 * decisions to a back end. Start adds a voice, making room at the limit; OnFrameEnd drops finished
 * or orphaned voices, sends changed settings and advances positions by its own clock. Timing
 * therefore does not depend on the device, and game logic sees the same results with the null back
 * end. Mixer changes arrive through a handler and update gains at once. The voices_ list stays in
 * start order, which MakeRoom relies on.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// The lower limit is above zero, so a pitch can neither halt a voice nor run it backwards.
constexpr float kMinimumPitch = 0.01f;
constexpr float kMaximumPitch = 16;

float SanePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, kMinimumPitch, kMaximumPitch) : 1.0f;
}

float SaneScale(float scale) {
    // NaN, infinite and negative scales become silence; there is no upper limit, so a one-shot may
    // be louder than its source.
    return std::isfinite(scale) && scale > 0 ? scale : 0.0f;
}

}  // namespace

AudioSystem::AudioSystem(World& world, AudioSystemOptions options)
    : world_(world), options_(std::move(options)) {
    // At least one voice is needed: with a limit of 0, MakeRoom would find nothing to end and no
    // sound could start.
    options_.maxVoices = std::max(1, options_.maxVoices);
    if (!options_.forceNullBackend) {
        std::string reason;
        backend_ = audio::MakeOpenAlBackend(options_.deviceName, reason);
        if (!backend_) Log::Infof("audio", "{}; sound goes to the null back end", reason);
    }
    if (!backend_) backend_ = audio::MakeNullBackend();
}

AudioSystem::~AudioSystem() {
    const double now = world_.GetTime().time;
    for (const Voice& v : voices_) backend_->Stop(v.id, now);
    // The handlers capture this, so they must be removed before the system goes away; a mixer may
    // live longer than it does. Mixers that are already gone are skipped.
    for (const Ref<AudioMixer>& m : listenedMixers_)
        if (m) m->Changed().Remove(HandlerKey{this, 0});
}

std::string_view AudioSystem::BackendName() const {
    return backend_->Name();
}

bool AudioSystem::IsNullBackend() const {
    // Having a record list is what tells the null back end from a device.
    return backend_->Records() != nullptr;
}

bool AudioSystem::Preload(AudioClip& clip) {
    return clip.Load(options_.assetsRoot);
}

// ---------------------------------------------------------------------------------------
// Starting and ending voices

void AudioSystem::Play(AudioSource& source) {
    if (AudioClip* clip = source.clip.Get()) Start(source, *clip, 1, false);
}

void AudioSystem::PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale) {
    Start(source, clip, SaneScale(volumeScale), true);
}

void AudioSystem::Start(AudioSource& source, AudioClip& clip, float volumeScale, bool oneShot) {
    // A source has one main voice, so Play replaces it, while one-shots overlap. Ending it before
    // the limit check frees its slot, and it ends even if the new clip then fails to load.
    if (!oneShot) EndVoicesWhere(source, false);
    // An empty clip has nothing to play; a clip that failed to load has said so already.
    if (!clip.Load(options_.assetsRoot)) return;
    if (static_cast<int>(voices_.size()) >= options_.maxVoices && !MakeRoom()) return;

    Voice v;
    v.id = nextVoiceId_++;
    v.source = Ref<AudioSource>(source);
    v.clip = Ref<AudioClip>(clip);
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    v.startFrame = world_.GetTime().frameCount;
    v.loop = !oneShot && source.loop;
    v.pitch = SanePitch(source.pitch);
    v.gain = source.EffectiveGain() * volumeScale;
    Listen(source.mixer.Get());
    // The result is not needed, because a voice the device refuses is still timed here. The clip
    // reference and name view are handed over for the duration of this call; a back end must copy
    // what it keeps.
    backend_->Start(v.id,
                    {clip, source.Owner().Name(), world_.GetTime().time, v.gain, v.pitch, v.loop});
    voices_.push_back(std::move(v));
}

// With a limit of 3 and voices loop, A, B, a new sound ends A. Looping voices are spared, so if
// nothing else is playing the new sound is dropped.
bool AudioSystem::MakeRoom() {
    // Voices are kept in start order, so the first that does not loop is the oldest.
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].loop) continue;
        EndVoice(i);
        return true;
    }
    Log::Warningf("audio", "all {} voices are looping; a new sound is dropped", voices_.size());
    return false;
}

void AudioSystem::EndVoice(size_t index) {
    backend_->Stop(voices_[index].id, world_.GetTime().time);
    // Later voices move down by one index, so a caller that is looping must not step past the
    // voice that takes this place.
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::EndVoicesWhere(const AudioSource& source, bool oneShotsToo) {
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = voices_.size(); i-- > 0;) {
        const Voice& v = voices_[i];
        if (v.source.Get() == &source && (oneShotsToo || !v.oneShot)) EndVoice(i);
    }
}

void AudioSystem::Stop(AudioSource& source) {
    EndVoicesWhere(source, true);
}

void AudioSystem::SetPaused(AudioSource& source, bool paused) {
    for (Voice& v : voices_) {
        // Covers one-shots too, and tells the back end only about voices whose state really
        // changes.
        if (v.source.Get() != &source || v.paused == paused) continue;
        v.paused = paused;
        backend_->SetPaused(v.id, paused);
    }
}

// True if at least one voice is unpaused. A source paused with one voice that then starts a
// one-shot is both playing and paused.
bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.Get() == &source && !v.paused; });
}

bool AudioSystem::IsPaused(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.Get() == &source && v.paused; });
}

// ---------------------------------------------------------------------------------------
// The frame

void AudioSystem::OnFrameEnd() {
    const Time& time = world_.GetTime();
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        const AudioSource* source = v.source.Get();
        const AudioClip* clip = v.clip.Get();
        // Stopping here also covers a source destroyed or switched off, and a clip unloaded or
        // emptied, while its voice was playing.
        if (!source || !clip || !source->IsActiveAndEnabled() || clip->IsEmpty()) {
            EndVoice(i);
            continue;
        }
        // Done before the position moves, so this frame's step uses the new pitch and its end test
        // uses the new loop setting.
        Sync(v);
        // A voice started during this frame begins at this frame's time, so it does not
        // also get this frame's delta.
        if (!v.paused && v.startFrame != time.frameCount) {
            // Unscaled time is used, so slowing or stopping game time does not slow a voice; pitch
            // 2 covers two seconds of clip per real second.
            v.position += static_cast<double>(time.unscaledDeltaTime) * v.pitch;
            const double length = clip->Length();
            if (v.position >= length) {
                if (!v.loop) {
                    EndVoice(i);
                    continue;
                }
                // The overshoot is kept: a 2 s loop at 1.9 s that advances 0.25 s reaches 2.15 s
                // and continues at 0.15 s.
                v.position = std::fmod(v.position, length);
            }
        }
        ++i;
    }
}

// Needs a live source, which OnFrameEnd has checked. Comparing with the last values sent keeps
// unchanged settings from reaching the back end every frame.
void AudioSystem::Sync(Voice& v) {
    const AudioSource& source = *v.source;
    const float gain = source.EffectiveGain() * v.volumeScale;
    if (gain != v.gain) backend_->SetGain(v.id, v.gain = gain);
    const float pitch = SanePitch(source.pitch);
    if (pitch != v.pitch) backend_->SetPitch(v.id, v.pitch = pitch);
    const bool loop = !v.oneShot && source.loop;
    if (loop != v.loop) backend_->SetLooping(v.id, v.loop = loop);
    // The source may have been given another mixer since its voice started.
    Listen(source.mixer.Get());
}

// Subscribes once per mixer, and the handler stays until the system is destroyed. The key must
// match the one the destructor removes.
void AudioSystem::Listen(AudioMixer* mixer) {
    if (!mixer) return;
    for (const Ref<AudioMixer>& m : listenedMixers_)
        if (m.Get() == mixer) return;
    mixer->Changed().Add(HandlerKey{this, 0}, [this] { RegainAll(); });
    listenedMixers_.emplace_back(mixer);
}

// Lets a mixer change be heard without waiting for the frame's end. Voices on other mixers are
// recomputed too, but an equal gain sends nothing.
void AudioSystem::RegainAll() {
    for (Voice& v : voices_) {
        const AudioSource* source = v.source.Get();
        if (!source) continue;
        const float gain = source->EffectiveGain() * v.volumeScale;
        if (gain != v.gain) backend_->SetGain(v.id, v.gain = gain);
    }
}

// ---------------------------------------------------------------------------------------
// Views

std::vector<AudioVoiceInfo> AudioSystem::Voices() const {
    std::vector<AudioVoiceInfo> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_) {
        AudioVoiceInfo info;
        // The names stay empty when the clip or source has gone but OnFrameEnd has not yet removed
        // the voice.
        if (const AudioClip* clip = v.clip.Get()) info.clip = clip->DisplayName();
        if (const AudioSource* source = v.source.Get()) info.source = source->Owner().Name();
        info.position = v.position;
        info.gain = v.gain;
        info.pitch = v.pitch;
        info.loop = v.loop;
        info.oneShot = v.oneShot;
        info.paused = v.paused;
        out.push_back(std::move(info));
    }
    return out;
}

const std::vector<AudioPlayRecord>& AudioSystem::PlayRecords() const {
    // A static empty list gives the returned reference something lasting to refer to when the back
    // end keeps no records.
    static const std::vector<AudioPlayRecord> kNone;
    const auto* records = backend_->Records();
    return records ? *records : kNone;
}

void AudioSystem::ClearPlayRecords() {
    backend_->ClearRecords();
}

}  // namespace engine
