#pragma once
/// Recipes for clips made at load time instead of read from a file: layers of simple
/// waveforms with a pitch sweep, an envelope and optional vibrato and tremolo, and tracks
/// of notes played by one instrument layer. Plain values held by AudioClip; times are in
/// seconds, frequencies in hertz, volumes linear 0..1.

#include <string>
#include <vector>

#include "engine/core/TypeDescription.hpp"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
/// How the frequency moves from `frequency` to `frequencyEnd` over a layer.
enum class FrequencySweep { Exponential, Linear };

}  // namespace engine

WHIRL_ENUM(engine::Waveform, {"Sine", engine::Waveform::Sine}, {"Square", engine::Waveform::Square},
           {"Triangle", engine::Waveform::Triangle}, {"Saw", engine::Waveform::Saw},
           {"Noise", engine::Waveform::Noise})
WHIRL_ENUM(engine::FrequencySweep, {"Exponential", engine::FrequencySweep::Exponential},
           {"Linear", engine::FrequencySweep::Linear})

namespace engine {

/// One voice of a synthesised clip. The envelope rises over `attack`, falls to `sustain`
/// over `decay`, holds, and fades out linearly over the last `release` seconds of
/// `duration` (the release is part of the duration, so a layer never rings past it).
struct SynthLayer {
    WHIRL_RECORD(SynthLayer)
    static void Describe(TypeBuilder<SynthLayer>& t);

    Waveform waveform = Waveform::Sine;
    float start = 0;        ///< seconds from the start of the clip (or of the track)
    float duration = 0.2f;  ///< seconds, release included
    /// Hertz at the start; for noise, how often a new value is drawn (0: every sample).
    float frequency = 440;
    float frequencyEnd = 0;  ///< hertz at the end; 0 keeps `frequency`
    FrequencySweep sweep = FrequencySweep::Exponential;
    float volume = 0.5f;     ///< peak amplitude, 0..1
    float attack = 0.005f;   ///< seconds
    float decay = 0;         ///< seconds
    float sustain = 1;       ///< level 0..1 held after the decay
    float release = 0.02f;   ///< seconds
    float duty = 0.5f;       ///< square only: share of the period spent high, 0..1 exclusive
    float vibratoRate = 0;   ///< hertz
    float vibratoDepth = 0;  ///< semitones either way, 0..12
    float tremoloRate = 0;   ///< hertz
    float tremoloDepth = 0;  ///< share of the amplitude that wobbles, 0..1
};

/// One note of a track: a pitch name ("C4", "F#3", "Bb5"; A4 is 440 Hz), a MIDI number
/// ("69") or a rest ("rest", "-"), held for a number of beats.
struct SynthNote {
    WHIRL_RECORD(SynthNote)
    static void Describe(TypeBuilder<SynthNote>& t);

    std::string pitch = "A4";
    float beats = 1;
};

/// Notes played one after the other by one instrument. The instrument's start offsets the
/// whole track; its duration and frequencies are replaced by each note's.
struct SynthTrack {
    WHIRL_RECORD(SynthTrack)
    static void Describe(TypeBuilder<SynthTrack>& t);

    SynthLayer instrument;
    std::vector<SynthNote> notes;
};

}  // namespace engine
