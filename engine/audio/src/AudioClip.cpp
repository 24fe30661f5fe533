/*
 * Gives a clip its 16-bit samples from a WAV file, a synthesis recipe or a direct SetPcm call.
 * OnEnabled resets the clip and plans a recipe at once, while a file waits for Load, which needs
 * the assets root. Planning only measures the recipe; Samples renders it when the PCM is first
 * asked for. Contents are swapped through Replace, whose revision count lets a back end notice
 * that its copy is out of date.
 */
#include "engine/audio/AudioClip.hpp"

#include "AssetPath.hpp"
#include "Synthesizer.hpp"
#include "WavReader.hpp"
#include "engine/core/Log.hpp"

namespace engine {

void AudioClip::Describe(TypeBuilder<AudioClip>& t) {
    t.Field("file", &AudioClip::file, "WAV file under the assets folder; empty for a recipe");
    t.Field("synthesisRate", &AudioClip::synthesisRate, "hertz of a synthesised clip");
    t.Field("seed", &AudioClip::seed, "noise seed of a synthesised clip");
    t.Field("tempo", &AudioClip::tempo, "beats per minute of the tracks");
    t.Field("layers", &AudioClip::layers, "waveform layers mixed together");
    t.Field("tracks", &AudioClip::tracks, "note sequences, each played by one instrument");
    // The file is opened when the clip first plays; a bad one must fail the load and
    // validate, not a later play.
    t.Check([](const AudioClip& clip, CheckReport& report) {
        if (clip.file.empty()) return;
        if (const std::string why = report.AssetFileProblem(clip.file); !why.empty()) report.Problem("file", why);
    });
}

// The empty root passed to Load is enough here: the two branches reachable from this call plan the
// recipe or reject a clip that has both sources, and neither reads the root.
void AudioClip::OnEnabled() {
    state_ = State::NotLoaded;
    Replace(0, 1, {});
    // A file waits for its first use, when the audio system knows the assets root.
    if (file.empty() || HasRecipe()) Load({});
}

bool AudioClip::Load(const std::filesystem::path& assetsRoot) {
    // Work happens only from NotLoaded, so later calls return the settled result, and a bad file
    // is not read or logged again until OnEnabled resets the state.
    if (state_ == State::NotLoaded) {
        if (!file.empty() && HasRecipe())
            Fail("it names a file and also has a recipe; give one or the other");
        else if (file.empty())
            PlanSynthesis();
        else
            LoadFile(assetsRoot);
    }
    return state_ == State::Ready && !IsEmpty();
}

void AudioClip::SetPcm(int sampleRate, int channels, std::vector<int16_t> samples) {
    // The channel test comes before the remainder, which would otherwise divide by zero. Five
    // samples for two channels leave a remainder of 1 and are refused.
    if (sampleRate <= 0 || (channels != 1 && channels != 2) ||
        samples.size() % static_cast<size_t>(channels))
        return Fail(fmt::format("SetPcm got {} samples for {} channels at {} Hz", samples.size(),
                                channels, sampleRate));
    Replace(sampleRate, channels, std::move(samples));
    state_ = State::Ready;
}

float AudioClip::Length() const {
    return sampleRate_ > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_)
                           : 0.0f;
}

int AudioClip::FrameCount() const {
    return frames_;
}

std::span<const int16_t> AudioClip::Samples() const {
    if (pending_) RenderPending();
    return samples_;
}

std::string AudioClip::DisplayName() const {
    if (!Name().empty()) return Name();
    if (!Path().empty()) return Path();
    return "(unnamed)";
}

void AudioClip::PlanSynthesis() {
    auto recipe =
        std::make_unique<PendingRecipe>(PendingRecipe{synthesisRate, seed, tempo, layers, tracks});
    size_t frames = 0;
    std::string error;
    if (!audio::MeasureSynthesis(
            {recipe->rate, recipe->seed, recipe->tempo, recipe->layers, recipe->tracks}, frames,
            error))
        return Fail(error);
    // Replace has to run first, because it drops pending_ and sets frames_ to 0 for the empty
    // sample list; the measured length and the recipe are stored after it.
    Replace(synthesisRate, 1, {});
    frames_ = static_cast<int>(frames);
    pending_ = std::move(recipe);
    state_ = State::Ready;
}

void AudioClip::RenderPending() const {
    // Moving the recipe out leaves pending_ null, so the next Samples call returns the stored PCM.
    // The revision stays as it is, since the clip's planned content has not changed.
    const std::unique_ptr<PendingRecipe> recipe = std::move(pending_);
    audio::Pcm pcm;
    std::string error;
    // The recipe passed the same checks when it was measured, so this should not fail;
    // if it does, the clip plays silence of its measured length.
    if (!audio::Synthesise(
            {recipe->rate, recipe->seed, recipe->tempo, recipe->layers, recipe->tracks}, pcm,
            error)) {
        Log::Errorf("audio", "AudioClip '{}': {}; the clip stays silent", DisplayName(), error);
        pcm.samples.assign(static_cast<size_t>(frames_), 0);
    }
    samples_ = std::move(pcm.samples);
}

void AudioClip::LoadFile(const std::filesystem::path& assetsRoot) {
    std::filesystem::path path;
    std::string error;
    audio::Pcm pcm;
    if (!audio::ResolveAssetPath(assetsRoot, file, path, error) ||
        !audio::ReadWavFile(path, pcm, error))
        return Fail(error);
    Replace(pcm.sampleRate, pcm.channels, std::move(pcm.samples));
    state_ = State::Ready;
}

void AudioClip::Fail(const std::string& reason) {
    Log::Errorf("audio", "AudioClip '{}': {}; the clip stays silent", DisplayName(), reason);
    Replace(0, 1, {});
    state_ = State::Failed;
}

void AudioClip::Replace(int sampleRate, int channels, std::vector<int16_t> samples) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    // Counted before the samples are moved away: 6 stereo samples are 3 frames. The channel count
    // must not be zero, which is why callers with no samples pass 1.
    frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    samples_ = std::move(samples);
    pending_.reset();
    ++revision_;
}

}  // namespace engine
