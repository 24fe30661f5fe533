#pragma once
/// AudioClip: a data asset holding 16-bit PCM (mono or stereo, any rate), read from a WAV
/// file under the assets root or synthesised from a recipe (layers and note tracks, see
/// SynthRecipe.hpp). The asset database owns clips for the whole run; sources hold them
/// as Ref<AudioClip>. A recipe is checked and measured in OnEnabled but rendered only when
/// its samples are first read (a back end that only times voices, as headless runs do,
/// never renders it); files load on first use by the audio system (or an explicit Load).
/// A clip whose data is bad logs one error naming the clip and the value and stays silent
/// with length 0; it never throws. Not thread-safe: read a clip on one thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/SynthRecipe.hpp"
#include "engine/core/Asset.hpp"

namespace engine {

class AudioClip final : public Asset {
    WHIRL_TYPE(AudioClip, Asset)

public:
    static void Describe(TypeBuilder<AudioClip>& t);

    /// Longest clip a recipe may describe, in seconds.
    static constexpr float kMaximumRecipeSeconds = 60;

    // Data. A clip names a file or carries a recipe, never both.
    std::string file;           ///< WAV path relative to the assets root ("sfx/hit.wav")
    int synthesisRate = 44100;  ///< hertz, recipes only
    int seed = 1;               ///< noise seed, recipes only: same seed, same samples
    float tempo = 120;          ///< beats per minute for `tracks`
    std::vector<SynthLayer> layers;
    std::vector<SynthTrack> tracks;

    /// Checks and measures a recipe at once (its samples follow on first read, from the
    /// recipe as it is now); forgets previously loaded file data so the next use reads the
    /// file again (tools call this after editing).
    void OnEnabled() override;
    /// Makes the sound ready if that has not been tried yet: reads `file` under
    /// `assetsRoot`, or checks the recipe. True when the clip has sound. A failure is
    /// logged once and not retried until OnEnabled.
    bool Load(const std::filesystem::path& assetsRoot);
    /// Replaces the PCM with samples made by code (tests, tools). Interleaved when stereo.
    /// Refused with an error (clip left empty) unless channels is 1 or 2, the rate is
    /// positive and the sample count is a whole number of frames.
    void SetPcm(int sampleRate, int channels, std::vector<int16_t> samples);

    /// True once Load, OnEnabled or SetPcm has produced a result (sound or an error).
    bool IsLoaded() const { return state_ != State::NotLoaded; }
    bool IsEmpty() const { return frames_ == 0; }
    /// False while a measured recipe waits for its samples to be read.
    bool IsRendered() const { return !pending_; }
    /// Seconds of sound at normal pitch.
    float Length() const;
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    /// Samples per channel.
    int FrameCount() const;
    /// Interleaved 16-bit samples, rendering a recipe first if it has not been yet; valid
    /// until the clip is loaded again.
    std::span<const int16_t> Samples() const;
    /// Changes every time the PCM is replaced, so back ends know to rebuild their copy.
    uint64_t Revision() const { return revision_; }
    /// The asset name, else its path, else "(unnamed)": used in log lines.
    std::string DisplayName() const;

private:
    enum class State { NotLoaded, Ready, Failed };

    /// The recipe as OnEnabled saw it, kept until its samples are rendered.
    struct PendingRecipe {
        int rate = 0;
        int seed = 0;
        float tempo = 0;
        std::vector<SynthLayer> layers;
        std::vector<SynthTrack> tracks;
    };

    bool HasRecipe() const { return !layers.empty() || !tracks.empty(); }
    void PlanSynthesis();
    void RenderPending() const;
    void LoadFile(const std::filesystem::path& assetsRoot);
    void Fail(const std::string& reason);
    void Replace(int sampleRate, int channels, std::vector<int16_t> samples);

    State state_ = State::NotLoaded;
    int sampleRate_ = 0;
    int channels_ = 1;
    int frames_ = 0;
    // Filled on first read while a recipe is pending; the clip's sound does not change.
    mutable std::vector<int16_t> samples_;
    mutable std::unique_ptr<PendingRecipe> pending_;
    uint64_t revision_ = 0;
};

}  // namespace engine
