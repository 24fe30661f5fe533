#include <al.h>
#include <alc.h>

#include <unordered_map>
#include <vector>

#include "AudioBackend.hpp"
#include "QuietDeviceProbe.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

namespace engine::audio {
namespace {

const char* AlErrorName(ALenum error) {
    switch (error) {
        case AL_INVALID_NAME:
            return "invalid name";
        case AL_INVALID_ENUM:
            return "invalid enum";
        case AL_INVALID_VALUE:
            return "invalid value";
        case AL_INVALID_OPERATION:
            return "invalid operation";
        case AL_OUT_OF_MEMORY:
            return "out of memory";
        default:
            return "unknown error";
    }
}

uint64_t ClipKey(const AudioClip& clip) {
    // The slot fills the upper 32 bits and the generation sits below: slot 3, generation 2 gives
    // 0x0000000300000002. Clips that share a slot but differ in generation thus get different
    // keys.
    return (static_cast<uint64_t>(clip.Id().slot) << 32) | clip.Id().generation;
}

/// 2D playback on one OpenAL Soft device: one buffer per clip revision, one source per
/// voice. Sources are relative to the listener at its position, so nothing pans.
class OpenAlAudioBackend final : public AudioBackend {
public:
    OpenAlAudioBackend(ALCdevice* device, ALCcontext* context)
        : device_(device), context_(context) {}

    // The order matters: OpenAL refuses to delete a buffer still attached to a source, a context
    // should not be current when it is destroyed, and the device can close only after its contexts
    // are gone.
    ~OpenAlAudioBackend() override {
        MakeCurrent();
        for (auto& [voice, source] : sources_) {
            alSourceStop(source.name);
            alDeleteSources(1, &source.name);
        }
        for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
        for (Buffer& buffer : retired_) alDeleteBuffers(1, &buffer.name);
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string_view Name() const override { return "OpenAL"; }

    bool Start(uint64_t voice, const VoiceStart& s) override {
        MakeCurrent();
        // Clears an error left by earlier calls, such as SetGain, which do not check; otherwise
        // the checks below would blame this voice for it.
        alGetError();
        Buffer* buffer = BufferFor(s.clip);
        if (!buffer) return false;
        ALuint name = 0;
        alGenSources(1, &name);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR)
            return Warn("make a source", error);
        alSourcei(name, AL_BUFFER, static_cast<ALint>(buffer->name));
        alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(name, AL_POSITION, 0, 0, 0);
        alSourcef(name, AL_GAIN, s.gain);
        alSourcef(name, AL_PITCH, s.pitch);
        alSourcei(name, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(name);
        // One check covers all the calls since the last one, because OpenAL holds the first error
        // until it is read.
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            alDeleteSources(1, &name);
            return Warn("play a source", error);
        }
        // Counted only once nothing more can fail, so the error paths have no count to undo.
        ++buffer->users;
        sources_[voice] = {name, ClipKey(s.clip), buffer->revision};
        return true;
    }

    void SetGain(uint64_t voice, float gain) override {
        if (const ALuint name = SourceOf(voice)) alSourcef(name, AL_GAIN, gain);
    }
    void SetPitch(uint64_t voice, float pitch) override {
        if (const ALuint name = SourceOf(voice)) alSourcef(name, AL_PITCH, pitch);
    }
    void SetLooping(uint64_t voice, bool loop) override {
        if (const ALuint name = SourceOf(voice))
            alSourcei(name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void SetPaused(uint64_t voice, bool paused) override {
        // Playing a paused source continues from where it stopped, but playing one already running
        // would restart it. AudioSystem sends only real changes of state, so the latter is
        // avoided.
        if (const ALuint name = SourceOf(voice)) paused ? alSourcePause(name) : alSourcePlay(name);
    }
    void Stop(uint64_t voice, double) override {
        auto it = sources_.find(voice);
        if (it == sources_.end()) return;
        MakeCurrent();
        alSourceStop(it->second.name);
        alDeleteSources(1, &it->second.name);
        // Comes after the source is deleted, because this may delete the buffer it was using.
        Release(it->second.clip, it->second.revision);
        sources_.erase(it);
    }

private:
    // A plain handle with a use count, copied freely between containers; the OpenAL buffer behind
    // it is deleted explicitly, not by a destructor.
    struct Buffer {
        ALuint name = 0;
        uint64_t clip = 0;
        uint64_t revision = 0;
        int users = 0;
    };
    // Keeps the clip key and revision it started with, so that Stop releases the right buffer even
    // after the clip has been reloaded.
    struct Source {
        ALuint name = 0;
        uint64_t clip = 0;
        uint64_t revision = 0;
    };

    void MakeCurrent() {
        // OpenAL calls act on whichever context is current, and other code in the process may have
        // switched it.
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    // Returns 0, which OpenAL does not use for a source, when the voice is unknown. Otherwise it
    // also makes the context current, so callers can use the name directly.
    ALuint SourceOf(uint64_t voice) {
        auto it = sources_.find(voice);
        if (it == sources_.end()) return 0;
        MakeCurrent();
        return it->second.name;
    }

    /// The buffer of the clip's current PCM, made on first use. A clip reloaded while
    /// voices still play its old PCM keeps the old buffer alive until they end.
    Buffer* BufferFor(const AudioClip& clip) {
        const uint64_t key = ClipKey(clip);
        auto it = buffers_.find(key);
        if (it != buffers_.end() && it->second.revision == clip.Revision()) return &it->second;
        if (it != buffers_.end()) {
            Retire(it->second);
            // The old entry must leave the map, because emplace below does not overwrite an
            // existing key.
            buffers_.erase(it);
        }
        Buffer buffer;
        buffer.clip = key;
        buffer.revision = clip.Revision();
        alGenBuffers(1, &buffer.name);
        // A synthesised clip is rendered here if nothing has asked for its samples yet, so its
        // first start costs more than later ones.
        const auto samples = clip.Samples();
        // OpenAL copies the samples, so the clip may replace its own afterwards.
        alBufferData(buffer.name, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     samples.data(), static_cast<ALsizei>(samples.size_bytes()), clip.SampleRate());
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer.name);
            Warn("load a buffer", error);
            // Nothing is cached on failure, so the next start of this clip tries the upload again.
            return nullptr;
        }
        // The pointer survives later insertions, since an unordered_map does not move its elements
        // when it grows.
        return &buffers_.emplace(key, buffer).first->second;
    }

    void Retire(Buffer& buffer) {
        if (buffer.users == 0)
            alDeleteBuffers(1, &buffer.name);
        else
            retired_.push_back(buffer);
    }

    void Release(uint64_t clip, uint64_t revision) {
        auto it = buffers_.find(clip);
        // Matching the revision matters after a reload: if a voice plays revision 3 and the clip
        // moves to 4 and starts again, stopping the first voice must lower the count of the
        // retired buffer, not the new one. A current buffer stays cached at zero users, ready for
        // the next start.
        if (it != buffers_.end() && it->second.revision == revision) {
            --it->second.users;
            return;
        }
        for (size_t i = 0; i < retired_.size(); ++i) {
            Buffer& old = retired_[i];
            if (old.clip != clip || old.revision != revision) continue;
            if (--old.users > 0) return;
            alDeleteBuffers(1, &old.name);
            retired_.erase(retired_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    bool Warn(const char* what, ALenum error) {
        // Once per run: a device that refuses one source usually refuses the next hundred.
        if (!warned_)
            Log::Warningf("audio", "OpenAL could not {} ({}); that voice is silent", what,
                          AlErrorName(error));
        warned_ = true;
        // The constant false lets Start warn and report failure in one statement.
        return false;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<uint64_t, Buffer> buffers_;  // by clip
    std::vector<Buffer> retired_;
    std::unordered_map<uint64_t, Source> sources_;  // by voice
    bool warned_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(const std::string& deviceName,
                                                std::string& reason) {
    ALCdevice* device = nullptr;
    {
        // A named device is the user's choice: its failure is worth every line it prints.
        const QuietDeviceProbe quiet(!deviceName.empty() || MachineHasSoundCard());
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!device) {
        reason = deviceName.empty() ? "no default OpenAL device opens"
                                    : "OpenAL device '" + deviceName + "' does not open";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        reason = "the OpenAL device opened but refused a context";
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(device, context);
}

}  // namespace engine::audio
