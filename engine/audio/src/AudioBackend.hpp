#pragma once
// The one interface every sound output implements. The audio system decides what plays,
// when it ends and at what gain; a back end only mirrors those decisions onto a device
// (or into a record). Voice ids come from the system and are never reused.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.hpp"

namespace engine {
class AudioClip;
}

namespace engine::audio {

struct VoiceStart {
    const AudioClip& clip;
    std::string_view sourceName;
    double time;  // world game time, seconds
    float gain;
    float pitch;
    bool loop;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    /// False when the voice could not be given to the device; it is then silent, and the
    /// system keeps timing it so that game logic sees the same thing either way.
    virtual bool Start(uint64_t voice, const VoiceStart& start) = 0;
    virtual void SetGain(uint64_t voice, float gain) = 0;
    virtual void SetPitch(uint64_t voice, float pitch) = 0;
    virtual void SetLooping(uint64_t voice, bool loop) = 0;
    virtual void SetPaused(uint64_t voice, bool paused) = 0;
    virtual void Stop(uint64_t voice, double time) = 0;
    /// Only the null back end keeps records.
    virtual const std::vector<AudioPlayRecord>* Records() const { return nullptr; }
    virtual void ClearRecords() {}
};

std::unique_ptr<AudioBackend> MakeNullBackend();
/// Null when no device opens; `reason` then says why.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(const std::string& deviceName, std::string& reason);

}  // namespace engine::audio
