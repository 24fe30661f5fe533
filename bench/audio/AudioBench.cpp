/*
 * Times two separate audio costs: generating a clip's samples from note lists, and running a world
 * frame while many sources play. The first builds a fresh clip in each iteration, while the second
 * sets everything up once and times only the frames.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/core/Core.hpp"

namespace {

using namespace engine;

// Clips are synthesised while a level loads, so their cost is load time.
void SynthesiseMusicLoop(benchmark::State& state) {
    SynthTrack melody;
    melody.instrument.waveform = Waveform::Square;
    melody.instrument.volume = 0.3f;
    // Eight notes of length 1 here and four of length 2 in the bass both add up to 8 beats, so the
    // tracks end together. At tempo 120 a beat lasts half a second, which gives the four seconds.
    for (const char* pitch : {"C5", "E5", "G5", "E5", "F5", "A5", "G5", "rest"})
        melody.notes.push_back({pitch, 1});
    SynthTrack bass;
    bass.instrument.waveform = Waveform::Triangle;
    for (const char* pitch : {"C3", "C3", "F2", "G2"}) bass.notes.push_back({pitch, 2});
    for (auto _ : state) {
        AudioClip clip;
        clip.tempo = 120;
        clip.tracks = {melody, melody, bass};  // a four-second loop
        clip.OnEnabled();
        benchmark::DoNotOptimize(clip.Samples().data());
    }
}
BENCHMARK(SynthesiseMusicLoop)->Name("Audio/SynthesiseMusicLoop")->Unit(benchmark::kMillisecond);

// The per-frame cost: keeping N playing voices in step with their sources and mixer.
void FrameWithVoices(benchmark::State& state) {
    World world;
    AudioSystemOptions options;
    options.forceNullBackend = true;
    // The limit equals the number of sources created below, so there is a voice for each of them.
    options.maxVoices = static_cast<int>(state.range(0));
    auto& audio = world.AddModule<AudioSystem>(world, options);
    AudioMixer mixer;
    mixer.groups = {{"Master", "", 0}, {"FX", "Master", -6}};
    mixer.OnEnabled();
    AudioClip clip;
    clip.SetPcm(1000, 1, std::vector<int16_t>(1000, 0));
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
        source.clip = &clip;
        // The clip is short, so without looping the sources would run out and later frames would
        // have less to do.
        source.loop = true;
        source.mixer = &mixer;
        source.group = "FX";
        source.Play();
    }
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(audio.VoiceCount());
}
BENCHMARK(FrameWithVoices)->Name("Audio/FrameWithVoices")->Arg(8)->Arg(64);

}  // namespace
