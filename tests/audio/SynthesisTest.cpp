/*
 * Builds clips from recipes of layers and tracks, enables them and measures the samples against
 * figures worked out by hand. Pitch is judged by counting sign changes and loudness by reading
 * single samples, with tolerances for rounding. A recipe takes effect when OnEnabled is called: a
 * bad field logs an error and leaves the clip empty, and a good recipe fixes the length. The
 * samples are rendered when Samples is first read, which the last test checks by playing a clip to
 * its end on the null back end.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "AudioTestSupport.hpp"

namespace engine::testing {
namespace {

constexpr int kRate = 44100;

/// Sign changes between samples [from, to) seconds; a tone of f Hz gives about 2 f per second.
int ZeroCrossings(const AudioClip& clip, double from, double to) {
    const auto samples = clip.Samples();
    const auto first = static_cast<size_t>(from * clip.SampleRate());
    const auto last = std::min(samples.size(), static_cast<size_t>(to * clip.SampleRate()));
    int crossings = 0;
    int previous = 0;
    for (size_t i = first; i < last; ++i) {
        // Zero samples are passed over, so 5, 0, -5 counts as one change and silence as none. The
        // first sample that is not zero sets the sign to compare with and is not a change itself.
        const int sign = samples[i] > 0 ? 1 : (samples[i] < 0 ? -1 : 0);
        if (sign != 0 && previous != 0 && sign != previous) ++crossings;
        if (sign != 0) previous = sign;
    }
    return crossings;
}

float Level(const AudioClip& clip, double seconds) {
    // The index is not checked, so the time must lie before the clip's end. The sign is dropped
    // below, which turns a square wave into a direct reading of its envelope.
    const auto index = static_cast<size_t>(std::lround(seconds * clip.SampleRate()));
    return std::abs(clip.Samples()[index]) / 32767.0f;
}

SynthLayer Tone(Waveform waveform, float hz, float seconds) {
    SynthLayer l;
    l.waveform = waveform;
    l.frequency = hz;
    l.duration = seconds;
    l.volume = 0.5f;
    l.attack = 0;
    l.release = 0;
    return l;
}

class SynthesisTest : public WorldFixture {
protected:
    // Fields other than the rate and layers keep what an earlier step gave them, such as the seed
    // or the tracks. OnEnabled must come after the assignments, since it takes the recipe as it
    // stands at that moment.
    AudioClip& Synth(std::vector<SynthLayer> layers, int rate = kRate) {
        clip.SetIdentity("sfx/test", "test");
        clip.synthesisRate = rate;
        clip.layers = std::move(layers);
        clip.OnEnabled();
        return clip;
    }
    AudioClip clip;
};

TEST_F(SynthesisTest, A440SineHas880ZeroCrossingsPerSecondAtItsVolume) {
    Synth({Tone(Waveform::Sine, 440, 1)});
    ASSERT_EQ(clip.SampleRate(), kRate);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.FrameCount(), kRate);
    EXPECT_FLOAT_EQ(clip.Length(), 1.0f);
    // A sine crosses zero twice a cycle, so 440 Hz gives 880 a second. The start at zero is not
    // counted, so the result may be one lower.
    EXPECT_NEAR(ZeroCrossings(clip, 0, 1), 880, 1);
    const auto samples = clip.Samples();
    const int16_t peak = *std::max_element(samples.begin(), samples.end());
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.001);
    EXPECT_EQ(samples[0], 0);  // starts at phase 0, no click
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(SynthesisTest, EveryToneWaveformRepeatsAtItsFrequency) {
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(w));
        Synth({Tone(w, 250, 0.5f)});
        EXPECT_NEAR(ZeroCrossings(clip, 0, 0.5), 250, 2);
    }
}

TEST_F(SynthesisTest, SweepsFollowTheirCurve) {
    // Midway through 200 -> 800 Hz the exponential sweep is at 400 Hz and the linear at 500.
    struct Case {
        FrequencySweep sweep;
        double midHz;
    };
    for (Case c : {Case{FrequencySweep::Exponential, 400}, Case{FrequencySweep::Linear, 500}}) {
        SynthLayer l = Tone(Waveform::Sine, 200, 1);
        l.frequencyEnd = 800;
        l.sweep = c.sweep;
        Synth({l});
        // Crossings are divided by twice the window's length to give Hz. One crossing is worth 10
        // Hz in a 0.05 s window and 5 Hz in the 0.1 s window, so the tolerances leave room for one
        // to three of them.
        EXPECT_NEAR(ZeroCrossings(clip, 0, 0.05) / 0.1, 200 * 1.02, 12);
        EXPECT_NEAR(ZeroCrossings(clip, 0.45, 0.55) / 0.2, c.midHz, 15);
        EXPECT_NEAR(ZeroCrossings(clip, 0.95, 1.0) / 0.1, 780, 20);
    }
}

TEST_F(SynthesisTest, EnvelopeRisesDecaysHoldsAndReleasesWithinTheDuration) {
    SynthLayer l = Tone(Waveform::Square, 100, 1);  // a square's magnitude is the envelope
    l.volume = 1;
    l.attack = 0.1f;
    l.decay = 0.1f;
    l.sustain = 0.5f;
    l.release = 0.2f;
    Synth({l}, 8000);
    struct Point {
        double at;
        float level;
    };
    // The attack ends at 0.1 s, the decay at 0.2 s, and the release takes the last 0.2 s of the
    // duration. So 0.15 s is halfway from 1 to 0.5, and 0.99 s has 0.01 of the 0.2 s left: 0.5 *
    // 0.05 = 0.025. At 8000 Hz these times fall on whole samples.
    for (Point p : {Point{0.0, 0}, Point{0.05, 0.5f}, Point{0.1, 1}, Point{0.15, 0.75f},
                    Point{0.5, 0.5f}, Point{0.8, 0.5f}, Point{0.9, 0.25f}, Point{0.99, 0.025f}}) {
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(Level(clip, p.at), p.level, 0.002);
    }
    EXPECT_FLOAT_EQ(clip.Length(), 1.0f);
}

TEST_F(SynthesisTest, TremoloAndVibratoStartAtFullStrengthAndWobble) {
    SynthLayer l = Tone(Waveform::Square, 200, 1);
    l.volume = 1;
    l.tremoloRate = 2;
    l.tremoloDepth = 0.5f;
    Synth({l}, 8000);
    // The depth is what the trough takes away: 1 - 0.5 = 0.5. At 2 Hz a cycle lasts 0.5 s, so the
    // level is full again at 0.5 s.
    EXPECT_NEAR(Level(clip, 0.001), 1, 0.01);
    EXPECT_NEAR(Level(clip, 0.25), 0.5, 0.01);  // half a tremolo cycle in: the deepest point
    EXPECT_NEAR(Level(clip, 0.5), 1, 0.01);

    SynthLayer v = Tone(Waveform::Sine, 440, 1);
    v.vibratoRate = 1;
    v.vibratoDepth = 2;
    // The windows below are 0.1 s wide and centred on the highest and lowest pitch. Two semitones
    // turn 440 Hz into about 494 or 392 Hz, far enough apart for a tolerance of 20.
    Synth({v});
    // A quarter cycle in the pitch is two semitones up; three quarters in, two down.
    EXPECT_NEAR(ZeroCrossings(clip, 0.2, 0.3) / 0.2, 440 * std::exp2(2 / 12.0), 20);
    EXPECT_NEAR(ZeroCrossings(clip, 0.7, 0.8) / 0.2, 440 * std::exp2(-2 / 12.0), 20);
}

TEST_F(SynthesisTest, NoiseIsTheSameForTheSameSeedAndHoldsAtItsRate) {
    SynthLayer l = Tone(Waveform::Noise, 0, 0.25f);
    Synth({l}, 8000);
    // A copy is needed because the next OnEnabled replaces the clip's samples.
    const std::vector<int16_t> first(clip.Samples().begin(), clip.Samples().end());
    clip.OnEnabled();
    EXPECT_TRUE(
        std::equal(first.begin(), first.end(), clip.Samples().begin(), clip.Samples().end()));
    EXPECT_GT(ZeroCrossings(clip, 0, 0.25), 500);  // white: the sign flips about every other sample

    clip.seed = 2;
    clip.OnEnabled();
    EXPECT_FALSE(
        std::equal(first.begin(), first.end(), clip.Samples().begin(), clip.Samples().end()));

    // Redrawn 1000 times a second at 8000 Hz: runs of eight equal samples.
    l.frequency = 1000;
    Synth({l}, 8000);
    const auto s = clip.Samples();
    // The loop checks whole runs of eight. The comparison after it rules out a sound that simply
    // never changes.
    for (size_t i = 0; i + 8 <= s.size(); i += 8)
        ASSERT_TRUE(std::all_of(s.begin() + static_cast<long>(i),
                                s.begin() + static_cast<long>(i) + 8,
                                [&](int16_t x) { return x == s[i]; }))
            << "run at " << i;
    EXPECT_NE(s[0], s[8]);
}

TEST_F(SynthesisTest, LayersStartAtTheirOffsetsAndTheClipLastsUntilTheLastEnds) {
    Synth({Tone(Waveform::Sine, 400, 0.25f), [] {
               SynthLayer late = Tone(Waveform::Sine, 400, 0.25f);
               late.start = 0.5f;
               return late;
           }()});
    EXPECT_FLOAT_EQ(clip.Length(), 0.75f);
    EXPECT_NEAR(ZeroCrossings(clip, 0, 0.25), 200, 2);
    // The silence runs from 0.25 to 0.5 s, and the window keeps clear of both edges so that no
    // tone sample falls in it.
    EXPECT_EQ(ZeroCrossings(clip, 0.26, 0.49), 0);
    EXPECT_NEAR(ZeroCrossings(clip, 0.5, 0.75), 200, 2);
}

TEST_F(SynthesisTest, TracksPlayNotesAtTheTempoWithRestsCountingTowardsTheLoopLength) {
    SynthTrack track;
    track.instrument = Tone(Waveform::Sine, 1, 1);
    // Four beats of 0.5 s make 2 s: A4 sounds for 0.5 s (440 crossings), the rest is silent until
    // 1 s, and A5 sounds for 1 s (1760 crossings). The instrument's own 1 Hz and 1 s do not show,
    // because the notes set pitch and length.
    track.notes = {{"A4", 1}, {"rest", 1}, {"A5", 2}};
    clip.tempo = 120;  // half a second a beat
    clip.tracks = {track};
    clip.OnEnabled();
    EXPECT_FLOAT_EQ(clip.Length(), 2.0f);
    EXPECT_NEAR(ZeroCrossings(clip, 0, 0.5), 440, 2);
    EXPECT_EQ(ZeroCrossings(clip, 0.51, 0.99), 0);
    EXPECT_NEAR(ZeroCrossings(clip, 1, 2), 1760, 2);
}

TEST_F(SynthesisTest, PitchNamesAndMidiNumbersGiveEqualTemperament) {
    struct Case {
        const char* pitch;
        double hz;
    };
    for (Case c : {Case{"A4", 440}, Case{"C4", 261.63}, Case{"F#3", 185.0}, Case{"Bb5", 932.33},
                   Case{"a3", 220}, Case{"69", 440}, Case{"60", 261.63}, Case{" E2 ", 82.41}}) {
        SCOPED_TRACE(c.pitch);
        SynthTrack track;
        track.instrument = Tone(Waveform::Sine, 1, 1);
        track.notes = {{c.pitch, 1}};
        // At 60 beats per minute the one-beat note lasts a second, so half its crossings is its
        // frequency. MIDI number 69 is A4 and a semitone is a factor of 2^(1/12), so 60 gives 440
        // * 2^(-9/12) = 261.63 Hz. Small letters and spaces around the name are accepted.
        clip.tempo = 60;
        clip.tracks = {track};
        clip.OnEnabled();
        EXPECT_NEAR(ZeroCrossings(clip, 0, 1) / 2.0, c.hz, 1.5);
    }
}

TEST_F(SynthesisTest, BadRecipesGiveAnEmptyClipAndOneErrorNamingTheValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(AudioClip&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"negative duration", [](AudioClip& c) { c.layers[0].duration = -1; },
         "layers[0].duration is -1"},
        {"NaN frequency", [nan](AudioClip& c) { c.layers[0].frequency = nan; },
         "layers[0].frequency is nan"},
        {"over a minute", [](AudioClip& c) { c.layers[0].duration = 61; },
         "layers[0].duration is 61"},
        {"ends past a minute",
         [](AudioClip& c) {
             c.layers[0].start = 50;
             c.layers[0].duration = 20;
         },
         "beyond the 60 second limit"},
        {"sustain above one", [](AudioClip& c) { c.layers[0].sustain = 1.5f; }, "sustain is 1.5"},
        {"tone above half the rate", [](AudioClip& c) { c.layers[0].frequency = 30000; },
         "frequency is 30000"},
        {"infinite attack",
         [](AudioClip& c) { c.layers[0].attack = std::numeric_limits<float>::infinity(); },
         "attack is inf"},
        {"square duty of zero",
         [](AudioClip& c) {
             c.layers[0].waveform = Waveform::Square;
             c.layers[0].duty = 0;
         },
         "duty is 0"},
        {"tiny rate", [](AudioClip& c) { c.synthesisRate = 100; }, "synthesisRate is 100"},
        {"no recipe", [](AudioClip& c) { c.layers.clear(); }, "no layers and no tracks"},
        {"file and recipe", [](AudioClip& c) { c.file = "sfx/hit.wav"; },
         "names a file and also has a recipe"},
        {"zero tempo",
         [](AudioClip& c) {
             c.tempo = 0;
             c.tracks = {SynthTrack{SynthLayer{}, {{"C4", 1}}}};
         },
         "tempo is 0"},
        {"unknown pitch",
         [](AudioClip& c) {
             c.tracks = {SynthTrack{SynthLayer{}, {{"C4", 1}, {"H2", 1}}}};
         },
         "notes[1].pitch 'H2'"},
        {"MIDI out of range",
         [](AudioClip& c) {
             c.tracks = {SynthTrack{SynthLayer{}, {{"128", 1}}}};
         },
         "pitch '128'"},
        {"negative beats",
         [](AudioClip& c) {
             c.tracks = {SynthTrack{SynthLayer{}, {{"C4", -2}}}};
         },
         "notes[0].beats is -2"},
        {"endless track",
         [](AudioClip& c) {
             // At one beat a note, 500 notes last more than a minute at any tempo below 500 beats
             // per minute, so this case relies on the default tempo being slower than that.
             c.tracks = {SynthTrack{SynthLayer{}, std::vector<SynthNote>(500, {"C4", 1})}};
         },
         "beyond the 60 second limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip bad;
        bad.SetIdentity("sfx/bad", "bad");
        // The clip starts out with a plain valid tone and is then spoiled, so the single error can
        // be traced to the change. Clearing the log before OnEnabled keeps earlier cases out of
        // the count.
        bad.layers = {Tone(Waveform::Sine, 440, 0.1f)};
        c.spoil(bad);
        log.Clear();
        bad.OnEnabled();
        EXPECT_TRUE(bad.IsEmpty());
        EXPECT_EQ(bad.Length(), 0.0f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioClip 'bad'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message))
            << (log.Records().empty() ? "" : log.Records().front().message);
    }
}

TEST_F(SynthesisTest, EditingARecipeAndEnablingAgainReplacesTheSound) {
    Synth({Tone(Waveform::Sine, 440, 0.5f)});
    const uint64_t revision = clip.Revision();
    clip.layers[0].duration = 0.25f;
    clip.OnEnabled();
    EXPECT_FLOAT_EQ(clip.Length(), 0.25f);
    EXPECT_NE(clip.Revision(), revision);
}

// A headless run only times its voices, so it must never pay for rendering; the sound it
// skipped is the one a later read gets, made from the recipe as it was enabled.
class LazySynthesisTest : public AudioFixture {};

TEST_F(LazySynthesisTest, AClipIsMeasuredAtOnceAndRenderedOnlyWhenItsSamplesAreRead) {
    AudioClip eager;
    eager.SetIdentity("sfx/eager", "eager");
    SynthTrack track;
    track.instrument = Tone(Waveform::Square, 440, 1);
    track.notes = {{"C4", 1}, {"rest", 0.5f}, {"E4", 0.5f}};
    eager.tempo = 150;
    eager.tracks = {track};
    eager.layers = {Tone(Waveform::Noise, 0, 0.3f)};
    eager.OnEnabled();
    // Reading the samples here renders them and gives the reference for the second clip, which
    // gets the same recipe and keeps the same default seed.
    const std::vector<int16_t> expected(eager.Samples().begin(), eager.Samples().end());

    AudioClip clip;
    clip.SetIdentity("sfx/lazy", "lazy");
    clip.tempo = eager.tempo;
    clip.tracks = eager.tracks;
    clip.layers = eager.layers;
    clip.OnEnabled();
    EXPECT_FALSE(clip.IsRendered());
    EXPECT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.FrameCount(), static_cast<int>(expected.size()));
    // The notes add up to 1 + 0.5 + 0.5 beats of 0.4 s. The 0.3 s noise layer ends earlier, so it
    // does not affect the length.
    EXPECT_FLOAT_EQ(clip.Length(), 0.8f);  // two beats at 150 per minute

    // Played to its end on the null back end: timed by its length, never rendered.
    auto& source = AddSource(Create("Speaker"), &clip);
    source.Play();
    StepFrames(60);
    EXPECT_TRUE(Record(0).stoppedTime.has_value());
    EXPECT_NEAR(*Record(0).stoppedTime, 0.8, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(clip.IsRendered());

    clip.tempo = 60;  // an edit without OnEnabled does not reach the sound already measured
    // This read renders the recipe as it was enabled, at 150 beats per minute, so the samples
    // match although tempo already says 60.
    EXPECT_EQ(std::vector<int16_t>(clip.Samples().begin(), clip.Samples().end()), expected);
    EXPECT_TRUE(clip.IsRendered());
    // Enabling again measures the two beats at 60 per minute as 2 s and drops the rendered
    // samples.
    clip.OnEnabled();
    EXPECT_FLOAT_EQ(clip.Length(), 2.0f);
    EXPECT_FALSE(clip.IsRendered());
}

}  // namespace
}  // namespace engine::testing
