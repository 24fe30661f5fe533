#pragma once
/// AudioSystem: the world module that owns the sound back end and every playing voice.
/// Add one per world with world.AddModule<AudioSystem>(world, options); the world owns
/// it and it must not outlive the world. It opens the default OpenAL device; when there
/// is none (CI, headless) it says so once at Info level (on a machine with no sound card
/// the sound library's own lines about it are kept off the terminal, unless the user set
/// ALSOFT_LOGLEVEL) and plays into the null back end,
/// which records what played (PlayRecords). Playback time advances at the end of every
/// frame by the world's unscaled frame delta times each voice's pitch, so a headless run
/// with a fixed delta is exact and repeatable, and a paused game (time scale 0) keeps its
/// music. Times in records are the world's game time in seconds; gains are linear.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"

namespace engine {

class AudioClip;
class AudioMixer;
class AudioSource;
namespace audio {
class AudioBackend;
}

struct AudioSystemOptions {
    bool forceNullBackend = false;                ///< headless runs and tests: never open a device
    std::string deviceName;                       ///< OpenAL device; empty for the default one
    std::filesystem::path assetsRoot = "assets";  ///< where clip files are looked up
    int maxVoices = 64;  ///< beyond this the oldest voice that does not loop gives way
};

/// One play as the null back end saw it.
struct AudioPlayRecord {
    std::string clip;    ///< clip display name
    std::string source;  ///< name of the source's scene object
    double startTime = 0;
    float gain = 0;         ///< at the start
    float currentGain = 0;  ///< the last gain applied (mixer and volume changes)
    float pitch = 1;
    bool loop = false;
    std::optional<double> stoppedTime;  ///< empty while it plays
};

/// A playing voice as the audio system models it, whatever the back end.
struct AudioVoiceInfo {
    std::string clip;
    std::string source;
    double position = 0;  ///< seconds into the clip
    float gain = 0;
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;
};

class AudioSystem final : public WorldModule {
public:
    AudioSystem(World& world, AudioSystemOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// "OpenAL" or "null".
    std::string_view BackendName() const;
    bool IsNullBackend() const;
    const AudioSystemOptions& Options() const { return options_; }

    /// Loads a clip's file now rather than on its first play. True when it has sound.
    bool Preload(AudioClip& clip);

    // Used by AudioSource; see there.
    void Play(AudioSource& source);
    void PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale);
    void Stop(AudioSource& source);
    void SetPaused(AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    bool IsPaused(const AudioSource& source) const;

    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    std::vector<AudioVoiceInfo> Voices() const;
    /// Every play since the start or the last clear; empty with a real device.
    const std::vector<AudioPlayRecord>& PlayRecords() const;
    void ClearPlayRecords();

    void OnFrameEnd() override;

private:
    struct Voice {
        uint64_t id = 0;
        Ref<AudioSource> source;
        Ref<AudioClip> clip;
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
        double position = 0;
        uint64_t startFrame = 0;
        float gain = 0;
        float pitch = 1;
        bool loop = false;
    };

    void Start(AudioSource& source, AudioClip& clip, float volumeScale, bool oneShot);
    bool MakeRoom();
    void EndVoice(size_t index);
    void EndVoicesWhere(const AudioSource& source, bool oneShotsToo);
    void Sync(Voice& voice);
    void Listen(AudioMixer* mixer);
    void RegainAll();

    World& world_;
    AudioSystemOptions options_;
    std::unique_ptr<audio::AudioBackend> backend_;
    std::vector<Voice> voices_;
    uint64_t nextVoiceId_ = 1;
    std::vector<Ref<AudioMixer>> listenedMixers_;
};

}  // namespace engine
