/*
 * Registers the fields of layers, notes and tracks with their type builders, so recipe data is
 * matched by these names. A layer serves twice: alone as one sound, or inside a track as the
 * instrument that each sounding note copies. The help texts state units and meanings, but no range
 * is enforced here; the checks in Synthesizer.cpp do that before rendering.
 */
#include "engine/audio/SynthRecipe.hpp"

namespace engine {

void SynthLayer::Describe(TypeBuilder<SynthLayer>& t) {
    t.Field("waveform", &SynthLayer::waveform, "Sine, Square, Triangle, Saw or Noise");
    t.Field("start", &SynthLayer::start, "seconds from the start of the clip");
    t.Field("duration", &SynthLayer::duration, "seconds, release included");
    t.Field("frequency", &SynthLayer::frequency,
            "hertz at the start; noise: redraw rate, 0 every sample");
    t.Field("frequencyEnd", &SynthLayer::frequencyEnd, "hertz at the end; 0 keeps the frequency");
    t.Field("sweep", &SynthLayer::sweep, "Exponential or Linear");
    t.Field("volume", &SynthLayer::volume, "peak amplitude 0..1");
    t.Field("attack", &SynthLayer::attack, "seconds");
    t.Field("decay", &SynthLayer::decay, "seconds");
    t.Field("sustain", &SynthLayer::sustain, "level 0..1");
    t.Field("release", &SynthLayer::release, "seconds at the end of the duration");
    t.Field("duty", &SynthLayer::duty, "square only: high share of the period");
    t.Field("vibratoRate", &SynthLayer::vibratoRate, "hertz");
    t.Field("vibratoDepth", &SynthLayer::vibratoDepth, "semitones");
    t.Field("tremoloRate", &SynthLayer::tremoloRate, "hertz");
    t.Field("tremoloDepth", &SynthLayer::tremoloDepth, "share of the amplitude, 0..1");
}

void SynthNote::Describe(TypeBuilder<SynthNote>& t) {
    t.Field("pitch", &SynthNote::pitch, "C4, F#3, Bb5, a MIDI number, or rest");
    t.Field("beats", &SynthNote::beats);
}

// PlanTrack replaces the instrument's duration, frequency and frequencyEnd for every sounding
// note, so values given for those three have no effect inside a track.
void SynthTrack::Describe(TypeBuilder<SynthTrack>& t) {
    t.Field("instrument", &SynthTrack::instrument,
            "the layer each note plays; start offsets the track");
    t.Field("notes", &SynthTrack::notes);
}

}  // namespace engine
