/*
 * Checks the mixer's gain arithmetic and how it reaches sounds that are already playing. Groups
 * hold volumes in decibels; a group's linear gain is its own times that of its ancestors, and a
 * voice plays at the source's volume, times the scale of a one-shot, times its group's gain.
 * SetFloat on an exposed parameter takes effect on playing voices at once, while edits to a
 * source's own fields wait for a frame to be stepped. Expected gains are read back from the
 * system's voices and play records.
 */
#include <gmock/gmock.h>

#include <limits>

#include "AudioTestSupport.hpp"

namespace engine::testing {
namespace {

TEST(MixerGainTest, DecibelsBecomeLinearGainWithinTheHeldRange) {
    struct Case {
        float db;
        float gain;
    };
    // The gain is 10 to the power of db / 20, so -20 gives 0.1. Input is held between -80 and 20
    // first: -200 gives the same 0.0001 as -80, and 40 gives 10, the gain of 20 dB.
    for (Case c : {Case{0, 1}, Case{-6, 0.501187f}, Case{-20, 0.1f}, Case{-80, 0.0001f},
                   Case{6, 1.995262f}, Case{-200, 0.0001f}, Case{40, 10}}) {
        SCOPED_TRACE(c.db);
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, c.gain * 1e-4f);
    }
}

class MixerTest : public AudioFixture {
protected:
    std::unique_ptr<AudioMixer> mixer = MakeMixer();
    std::unique_ptr<AudioClip> music = MakeClip("music", 1);
    std::unique_ptr<AudioClip> hit = MakeClip("hit", 1);

    // Makes a source that is silent until Play is called. Its mixer, group and volume are set
    // after the creation hooks have run, which works because AddSource leaves playOnCreate off by
    // default.
    AudioSource& Routed(const std::string& name, AudioClip& clip, const std::string& group,
                        float volume) {
        auto& source = AddSource(Create(name), &clip);
        source.mixer = mixer.get();
        source.group = group;
        source.volume = volume;
        return source;
    }
    // Tests count voices in the order they were started. A wrong index throws and fails the test
    // instead of reading past the end.
    float VoiceGain(size_t index) const { return audio->Voices().at(index).gain; }
};

TEST_F(MixerTest, AGroupsGainMultipliesDownItsParentChain) {
    mixer->SetFloat("Master_Volume", -6);
    mixer->SetFloat("Music_Volume", -6);
    mixer->SetFloat("BGM_Volume", -6);
    // About 0.501, so Music, one level below Master, comes to about 0.251 and BGM, two levels
    // below, to about 0.126.
    const float step = AudioMixer::DecibelsToGain(-6);
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("Master")), step, 1e-5f);
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("FX")), step, 1e-5f);
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("Music")), step * step, 1e-5f);
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("BGM")), step * step * step, 1e-5f);
    // An unknown name gives -1, so an index from FindGroup must be known to exist before it is
    // cast to size_t.
    EXPECT_EQ(mixer->FindGroup("Voice"), -1);
}

TEST_F(MixerTest, ExposedParametersSetAndReadTheirGroupsVolume) {
    // Starts away from 0 so that the 0 read next must have been written by GetFloat.
    float db = 1;
    EXPECT_TRUE(mixer->GetFloat("BGM_Volume", db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_TRUE(mixer->SetFloat("BGM_Volume", -12.5f));
    EXPECT_TRUE(mixer->GetFloat("BGM_Volume", db));
    EXPECT_EQ(db, -12.5f);
    EXPECT_EQ(mixer->groups[static_cast<size_t>(mixer->FindGroup("BGM"))].volume, -12.5f);

    EXPECT_TRUE(mixer->SetFloat("FX_Volume", -500));  // held at the floor
    EXPECT_TRUE(mixer->GetFloat("FX_Volume", db));
    EXPECT_EQ(db, AudioMixer::kMinimumDecibels);

    // A marker value: a failed read has to leave the caller's variable alone.
    db = 7;
    EXPECT_FALSE(mixer->GetFloat("Voice_Volume", db));
    EXPECT_EQ(db, 7.0f);
    EXPECT_FALSE(mixer->SetFloat("Voice_Volume", 0));
    // Not a number is refused and the old -12.5 stays, unlike -500 above, which is accepted and
    // held at the floor.
    EXPECT_FALSE(mixer->SetFloat("BGM_Volume", std::numeric_limits<float>::quiet_NaN()));
    // Three calls were refused above but two warnings are expected, so a refusal does not always
    // log a line of its own.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Voice_Volume'"));
    EXPECT_TRUE(mixer->GetFloat("BGM_Volume", db));
    EXPECT_EQ(db, -12.5f);
}

TEST_F(MixerTest, SourcesPlayAtVolumeTimesTheirGroupsGain) {
    struct Case {
        float db;
        float gain;
    };
    for (Case c : {Case{0, 1}, Case{-6, 0.501f}, Case{-80, 0.0001f}}) {
        SCOPED_TRACE(c.db);
        mixer->SetFloat("FX_Volume", c.db);
        auto& source = Routed("Gun", *hit, "FX", 0.5f);
        source.Play();
        // The margin scales with the expected gain. At -80 dB that gain is 0.00005, and a fixed
        // margin of 1e-3 would accept silence.
        EXPECT_NEAR(audio->PlayRecords().back().gain, 0.5f * c.gain, 0.5f * c.gain * 1e-3f);
        EXPECT_NEAR(source.EffectiveGain(), 0.5f * c.gain, 0.5f * c.gain * 1e-3f);
        GetWorld().DestroyImmediate(source.Owner());
    }
}

TEST_F(MixerTest, ChangingAParameterRegainsPlayingVoicesOfThatGroupAtOnce) {
    // Voice 0 is the radio, voice 1 the gun's own clip and voice 2 its one-shot at half volume,
    // which plays beside the clip instead of replacing it.
    Routed("Radio", *music, "BGM", 0.8f).Play();
    auto& gun = Routed("Gun", *hit, "FX", 1);
    gun.Play();
    gun.PlayOneShot(hit.get(), 0.5f);

    mixer->SetFloat("BGM_Volume", -6);
    const float step = AudioMixer::DecibelsToGain(-6);
    EXPECT_NEAR(VoiceGain(0), 0.8f * step, 1e-5f);
    EXPECT_NEAR(VoiceGain(1), 1, 1e-5f);
    EXPECT_NEAR(VoiceGain(2), 0.5f, 1e-5f);
    EXPECT_NEAR(Record(0).currentGain, 0.8f * step, 1e-5f);
    EXPECT_FLOAT_EQ(Record(0).gain, 0.8f);  // what it started at stays on record

    mixer->SetFloat("Master_Volume", -6);  // reaches every group below the master
    // The radio is now lowered twice, by BGM and by Master: 0.8 * 0.501 * 0.501 is about 0.201.
    // The gun's voices are lowered by Master alone.
    EXPECT_NEAR(VoiceGain(0), 0.8f * step * step, 1e-5f);
    EXPECT_NEAR(VoiceGain(1), step, 1e-5f);
    EXPECT_NEAR(VoiceGain(2), 0.5f * step, 1e-5f);
    EXPECT_NEAR(Record(2).currentGain, 0.5f * step, 1e-5f);
}

TEST_F(MixerTest, VolumeAndGroupChangesReachPlayingVoicesAtTheEndOfTheFrame) {
    mixer->SetFloat("FX_Volume", -6);
    auto& source = Routed("Radio", *music, "BGM", 1);
    source.Play();
    // Volume and group are plain fields, so writing them notifies nobody; the frame stepped below
    // carries both to the voice. BGM is at 0 dB and FX at -6, so the result, about 0.125, needs
    // both changes.
    source.volume = 0.25f;
    source.group = "FX";
    StepFrames(1);
    EXPECT_NEAR(VoiceGain(0), 0.25f * AudioMixer::DecibelsToGain(-6), 1e-5f);
}

TEST_F(MixerTest, AnUnknownGroupBypassesTheMixerWithOneWarning) {
    mixer->SetFloat("Master_Volume", -20);
    auto& source = Routed("Radio", *music, "Voice", 0.5f);
    source.Play();
    StepFrames(3);
    // Routed through Master at -20 dB this would be 0.05, so 0.5 shows that the mixer is left out
    // entirely.
    EXPECT_FLOAT_EQ(VoiceGain(0), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no group 'Voice'"), 1);
    source.group.clear();  // empty: the first group, Master
    StepFrames(1);
    EXPECT_NEAR(VoiceGain(0), 0.05f, 1e-5f);

    // A mixer without groups has no first group to fall back on, so even the cleared group name
    // counts as unknown and gets its own single warning.
    AudioMixer empty;
    source.mixer = &empty;
    StepFrames(3);
    EXPECT_FLOAT_EQ(VoiceGain(0), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no group ''"), 1);
}

TEST_F(MixerTest, ABrokenTreeIsReportedAndStillPlays) {
    AudioMixer bad;
    bad.SetIdentity("audio/Bad", "Bad");
    // Each entry after the first breaks one rule: A and B are each other's parent, Lost has an
    // unknown parent, Master appears again and Odd has no usable volume.
    bad.groups = {{"Master", "", -6}, {"A", "B", -6},
                  {"B", "A", -6},     {"Lost", "Nowhere", -6},
                  {"Master", "", 0},  {"Odd", "", std::numeric_limits<float>::quiet_NaN()}};
    bad.parameters = {{"Lost_Volume", "Lost"}, {"Ghost_Volume", "Ghost"}};
    // Called by hand because this mixer is built in code; the checks on groups and parameters
    // report from here.
    bad.OnEnabled();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "group 'A' is its own ancestor"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "parent 'Nowhere', which does not exist"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "group 'Master' is listed twice"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "group 'Odd' has volume nan"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "parameter 'Ghost_Volume' names group 'Ghost'"));

    const float step = AudioMixer::DecibelsToGain(-6);
    EXPECT_NEAR(bad.GroupGain(bad.FindGroup("Lost")), step, 1e-5f);  // made a root
    EXPECT_NEAR(bad.GroupGain(bad.FindGroup("A")), step, 1e-5f);     // the cycle is cut at A
    // With A treated as a root, B remains its child and is lowered twice, to about 0.251.
    EXPECT_NEAR(bad.GroupGain(bad.FindGroup("B")), step * step, 1e-5f);
    // The unusable volume counts as 0 dB, so NaN does not spread into the gain.
    EXPECT_FLOAT_EQ(bad.GroupGain(bad.FindGroup("Odd")), 1);
    // Lost still exists as a group, so its parameter works; Ghost names no group, so setting it
    // fails.
    EXPECT_TRUE(bad.SetFloat("Lost_Volume", -12));
    EXPECT_FALSE(bad.SetFloat("Ghost_Volume", -12));
}

TEST_F(MixerTest, AMixerOutlivingTheAudioSystemNoLongerCallsIt) {
    // Playing first ties the system to the mixer, so there is a connection to drop when the world
    // goes.
    Routed("Radio", *music, "BGM", 1).Play();
    ResetWorld();  // the system is gone; the mixer (an asset) lives on
    EXPECT_TRUE(mixer->SetFloat("BGM_Volume", -6));
    // No listener is left after the reset. One left behind would have made the SetFloat above call
    // into a destroyed system.
    EXPECT_EQ(mixer->Changed().Count(), 0u);
}

}  // namespace
}  // namespace engine::testing
