/*
 * Turns layers and tracks into mono 16-bit samples in two stages. MakePlan validates the input and
 * flattens it into one list of timed layers, each sounding track note becoming a layer of its own.
 * RenderLayer then adds every entry into a shared buffer of doubles, which Synthesise clamps and
 * converts at the end. MeasureSynthesis stops after planning, so both entry points refuse the same
 * recipes and agree on the frame count.
 */
#include "Synthesizer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "NoteName.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Random.hpp"

namespace engine::audio {
namespace {

constexpr int kMinimumRate = 8000;
constexpr int kMaximumRate = 192000;
constexpr float kMaximumTempo = 1000;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr float kMaxSeconds = AudioClip::kMaximumRecipeSeconds;

/// Collects the first complaint; later checks are skipped once one failed.
class Checker {
public:
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // The finite test rejects NaN and infinity with the same message as a value outside the
    // limits. Both limits are themselves accepted.
    void InRange(const std::string& where, std::string_view field, float value, float lo, float hi,
                 std::string_view unit) {
        if (!Ok() || (std::isfinite(value) && value >= lo && value <= hi)) return;
        error_ =
            fmt::format("{}{} is {}; it must be {} to {}{}", where, field, value, lo, hi, unit);
    }
    void Positive(const std::string& where, std::string_view field, float value, float hi,
                  std::string_view unit) {
        if (!Ok() || (std::isfinite(value) && value > 0 && value <= hi)) return;
        error_ = fmt::format("{}{} is {}; it must be above 0 and at most {}{}", where, field, value,
                             hi, unit);
    }
    void Fail(std::string message) {
        if (Ok()) error_ = std::move(message);
    }

private:
    // Empty means that no check has failed, so a message passed to Fail must not be empty.
    std::string error_;
};

/// Everything of a layer but its timing and pitch: shared by layers and instruments.
void CheckVoicing(Checker& c, const std::string& at, const SynthLayer& l) {
    // The order of the checks decides which field is named when several are wrong.
    c.InRange(at, "volume", l.volume, 0, 1, "");
    c.InRange(at, "attack", l.attack, 0, kMaxSeconds, " seconds");
    c.InRange(at, "decay", l.decay, 0, kMaxSeconds, " seconds");
    c.InRange(at, "sustain", l.sustain, 0, 1, "");
    c.InRange(at, "release", l.release, 0, kMaxSeconds, " seconds");
    c.InRange(at, "vibratoRate", l.vibratoRate, 0, 1000, " Hz");
    c.InRange(at, "vibratoDepth", l.vibratoDepth, 0, 12, " semitones");
    c.InRange(at, "tremoloRate", l.tremoloRate, 0, 1000, " Hz");
    c.InRange(at, "tremoloDepth", l.tremoloDepth, 0, 1, "");
    if (l.waveform == Waveform::Square && !(l.duty > 0 && l.duty < 1))
        c.Fail(fmt::format("{}duty is {}; it must lie between 0 and 1 (exclusive)", at, l.duty));
    c.InRange(at, "start", l.start, 0, kMaxSeconds, " seconds");
}

// At 44100 Hz a tone may reach 22050 Hz and noise 44100 Hz. Only noise accepts 0 as its starting
// frequency, but with zeroAllowed a 0 passes for any waveform, since frequencyEnd uses it to mean
// no sweep.
void CheckFrequency(Checker& c, const std::string& at, std::string_view field, float hz, int rate,
                    Waveform waveform, bool zeroAllowed) {
    // Tones above half the rate would fold back as other pitches; noise may be redrawn up
    // to once a sample.
    const float top = waveform == Waveform::Noise ? static_cast<float>(rate) : rate * 0.5f;
    if (zeroAllowed && hz == 0) return;
    if (waveform == Waveform::Noise)
        c.InRange(at, field, hz, 0, top, " Hz");
    else
        c.Positive(at, field, hz, top, " Hz");
}

void CheckLayer(Checker& c, const std::string& at, const SynthLayer& l, int rate) {
    CheckVoicing(c, at, l);
    c.Positive(at, "duration", l.duration, kMaxSeconds, " seconds");
    CheckFrequency(c, at, "frequency", l.frequency, rate, l.waveform, false);
    CheckFrequency(c, at, "frequencyEnd", l.frequencyEnd, rate, l.waveform, true);
}

// The flattened recipe: layers with absolute start times in seconds, and the end of the last sound
// or rest.
struct Plan {
    std::vector<SynthLayer> layers;
    double length = 0;
};

void PlanTrack(Checker& c, const SynthTrack& track, size_t index, float tempo, Plan& plan) {
    const std::string at = fmt::format("tracks[{}].", index);
    CheckVoicing(c, at + "instrument.", track.instrument);
    if (track.notes.empty()) c.Fail(fmt::format("{}notes is empty", at));
    // MakePlan checks the tempo before it calls this, so the divisor is above 0.
    const double secondsPerBeat = 60.0 / tempo;
    double cursor = track.instrument.start;
    for (size_t n = 0; n < track.notes.size() && c.Ok(); ++n) {
        const SynthNote& note = track.notes[n];
        const std::string noteAt = fmt::format("{}notes[{}].", at, n);
        c.Positive(noteAt, "beats", note.beats, 1000, "");
        const ParsedPitch pitch = ParsePitch(note.pitch);
        if (!pitch.valid)
            c.Fail(
                fmt::format("{}pitch '{}' is neither a note name like C4 or F#3, a MIDI number "
                            "0-127, nor 'rest'",
                            noteAt, note.pitch));
        // Leaves before the note is used, because an invalid pitch or beat count must not reach
        // the plan.
        if (!c.Ok()) return;
        const double seconds = note.beats * secondsPerBeat;
        // A valid pitch without a MIDI number is a rest: it adds no layer but still moves the
        // cursor.
        if (pitch.midi) {
            SynthLayer layer = track.instrument;
            layer.start = static_cast<float>(cursor);
            layer.duration = static_cast<float>(seconds);
            layer.frequency = static_cast<float>(MidiToHertz(*pitch.midi));
            // Zero switches the sweep off, so a note keeps its pitch whatever the instrument says.
            layer.frequencyEnd = 0;
            plan.layers.push_back(layer);
        }
        cursor += seconds;
        // Checked as we go so that a huge note list stops at the first note too many.
        if (cursor > kMaxSeconds)
            c.Fail(fmt::format("{}ends at {:.3f} seconds, beyond the {} second limit", noteAt,
                               cursor, kMaxSeconds));
    }
    // Tracks play side by side, so the longest one counts. Rests at the end of a track are part of
    // its length.
    plan.length = std::max(plan.length, cursor);
}

std::optional<Plan> MakePlan(const SynthInput& in, std::string& error) {
    Checker c;
    if (in.sampleRate < kMinimumRate || in.sampleRate > kMaximumRate)
        c.Fail(fmt::format("synthesisRate is {}; it must be {} to {} Hz", in.sampleRate,
                           kMinimumRate, kMaximumRate));
    if (in.layers.empty() && in.tracks.empty()) c.Fail("the recipe has no layers and no tracks");
    if (!in.tracks.empty()) c.Positive("", "tempo", in.tempo, kMaximumTempo, " beats per minute");

    Plan plan;
    for (size_t i = 0; i < in.layers.size() && c.Ok(); ++i) {
        const SynthLayer& l = in.layers[i];
        CheckLayer(c, fmt::format("layers[{}].", i), l, in.sampleRate);
        plan.layers.push_back(l);
        plan.length = std::max(plan.length, static_cast<double>(l.start) + l.duration);
    }
    for (size_t i = 0; i < in.tracks.size() && c.Ok(); ++i)
        PlanTrack(c, in.tracks[i], i, in.tempo, plan);
    // Start and duration are each limited on their own, yet their sum can still pass the limit, so
    // the total needs this check.
    if (c.Ok() && plan.length > kMaxSeconds)
        c.Fail(fmt::format("the recipe lasts {:.3f} seconds, beyond the {} second limit",
                           plan.length, kMaxSeconds));
    if (!c.Ok()) {
        error = c.Error();
        return std::nullopt;
    }
    return plan;
}

// ---------------------------------------------------------------------------------------
// Rendering

double Envelope(const SynthLayer& l, double t) {
    // Attack climbs from 0 to 1, decay falls to the sustain level, and release scales whatever
    // level applies. With attack 0.1, decay 0.1 and sustain 0.5, the level at 0.15 seconds is
    // 0.75. A zero attack or decay never enters its branch, which also avoids a division by zero.
    double level = l.sustain;
    if (t < l.attack)
        level = t / l.attack;
    else if (t < static_cast<double>(l.attack) + l.decay)
        level = 1 + (l.sustain - 1.0) * (t - l.attack) / l.decay;
    // Release is a factor and not a separate stage, so it may overlap the attack or decay. If it
    // is longer than the duration, the sound starts already reduced: duration 0.1 with release 0.2
    // begins at a factor of 0.5.
    if (l.release > 0) level *= std::clamp((l.duration - t) / l.release, 0.0, 1.0);
    return level;
}

// Gives the momentary pitch at t seconds into the layer. Sweeping from 220 to 880 Hz, the halfway
// point is 440 Hz when exponential and 550 Hz when linear. Vibrato then multiplies the result, so
// its width in semitones stays the same at every pitch.
double Frequency(const SynthLayer& l, double t) {
    double hz = l.frequency;
    if (l.frequencyEnd > 0) {
        const double u = t / l.duration;
        hz = l.sweep == FrequencySweep::Exponential
                 ? l.frequency * std::pow(static_cast<double>(l.frequencyEnd) / l.frequency, u)
                 : l.frequency + (l.frequencyEnd - l.frequency) * u;
    }
    if (l.vibratoDepth > 0 && l.vibratoRate > 0)
        hz *= std::exp2(l.vibratoDepth / 12.0 * std::sin(kTwoPi * l.vibratoRate * t));
    return hz;
}

// Returns a factor between 1 - tremoloDepth and 1; a depth of 0.5 swings between full and half
// strength.
double Tremolo(const SynthLayer& l, double t) {
    if (l.tremoloDepth <= 0 || l.tremoloRate <= 0) return 1;
    // Starts at full strength so a tremolo never mutes the attack.
    return 1 - l.tremoloDepth * 0.5 * (1 - std::cos(kTwoPi * l.tremoloRate * t));
}

/// One cycle of a tone at phase 0..1; every shape starts at 0 (square at +1) and rises.
double Tone(Waveform w, double phase, double duty) {
    switch (w) {
        case Waveform::Sine:
            return std::sin(kTwoPi * phase);
        case Waveform::Square:
            return phase < duty ? 1.0 : -1.0;
        case Waveform::Triangle:
            // Passes through 0, 1, 0 and -1 at phases 0, 0.25, 0.5 and 0.75.
            return phase < 0.25 ? 4 * phase : (phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4);
        case Waveform::Saw:
            return phase < 0.5 ? 2 * phase : 2 * phase - 2;
        // RenderLayer plays its held random value for noise and does not call this function.
        case Waveform::Noise:
            break;
    }
    return 0;
}

void RenderLayer(const SynthLayer& l, int rate, uint64_t noiseSeed, std::vector<double>& mix) {
    const auto first = static_cast<size_t>(std::llround(static_cast<double>(l.start) * rate));
    const auto count = static_cast<size_t>(std::llround(static_cast<double>(l.duration) * rate));
    // Start and duration are rounded separately, so their sum can exceed the buffer. Two values of
    // 10.6 samples each round to 11, making 22, while the total of 21.2 gives only 21 frames.
    const size_t end = std::min(mix.size(), first + count);
    Random noise(noiseSeed);
    double held = noise.Range(-1.0f, 1.0f);
    double phase = 0;
    for (size_t i = first; i < end; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double value = l.waveform == Waveform::Noise ? held : Tone(l.waveform, phase, l.duty);
        mix[i] += value * l.volume * Envelope(l, t) * Tremolo(l, t);

        // Phase is accumulated per sample instead of computed from t, so the wave stays continuous
        // while sweep or vibrato changes the frequency.
        phase += Frequency(l, t) / rate;
        // Must be read before the next line brings the phase back below 1. For noise a wrap
        // triggers the redraw: at 4410 Hz and a rate of 44100, one value is held for about ten
        // samples.
        const bool wrapped = phase >= 1;
        phase -= std::floor(phase);
        if (l.waveform == Waveform::Noise && (wrapped || l.frequency == 0))
            held = noise.Range(-1.0f, 1.0f);
    }
}

// Shared by measuring and rendering so that both round the length in the same way.
size_t FramesOf(const Plan& plan, int sampleRate) {
    return static_cast<size_t>(std::llround(plan.length * sampleRate));
}

}  // namespace

bool MeasureSynthesis(const SynthInput& input, size_t& frames, std::string& error) {
    const std::optional<Plan> plan = MakePlan(input, error);
    if (!plan) return false;
    frames = FramesOf(*plan, input.sampleRate);
    return true;
}

bool Synthesise(const SynthInput& input, Pcm& out, std::string& error) {
    const std::optional<Plan> plan = MakePlan(input, error);
    if (!plan) return false;

    // Doubles let overlapping layers sum beyond 1 without loss; limiting happens once, after all
    // of them are mixed.
    std::vector<double> mix(FramesOf(*plan, input.sampleRate), 0.0);
    // Going through 32 bits keeps a negative seed from being sign-extended: -1 becomes 4294967295.
    const auto seed = static_cast<uint64_t>(static_cast<uint32_t>(input.seed));
    // The index follows plan order, layers first and then the sounding notes track by track, so
    // equal input gives equal noise.
    for (size_t i = 0; i < plan->layers.size(); ++i) {
        // Each layer draws its own noise so that layers added later leave earlier ones alone.
        const uint64_t layerSeed = seed * 0x9E3779B97F4A7C15ull + i;
        RenderLayer(plan->layers[i], input.sampleRate, layerSeed, mix);
    }

    out.sampleRate = input.sampleRate;
    out.channels = 1;
    out.samples.resize(mix.size());
    // Sums beyond full scale are clipped: two layers at 0.8 make 1.6, which is stored as 32767.
    // The lowest value written is -32767.
    for (size_t i = 0; i < mix.size(); ++i)
        out.samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
    return true;
}

}  // namespace engine::audio
