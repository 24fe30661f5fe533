/*
 * Plays short generated clips through an AudioSystem on its null back end and checks the voices
 * and play records it keeps. A typical test adds a source, plays it, steps the world by frames of
 * 1/60 s and compares IsPlaying, VoiceCount and the stopped times with numbers worked out by hand.
 * Records stay in the order the sounds started and outlast their voices, so Record(n) can still be
 * read after a sound has ended. A test that calls ResetWorld must point audio at a new AudioSystem
 * before it reads records again.
 */
#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "AudioTestSupport.hpp"

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;  // the fixture's frame

class PlaybackTest : public AudioFixture {
protected:
    std::unique_ptr<AudioClip> clip = MakeClip("blip", 0.5f);
    std::unique_ptr<AudioClip> other = MakeClip("coin", 0.3f);
};

TEST_F(PlaybackTest, TheNullBackEndRecordsClipSourceTimeGainPitchAndLoop) {
    StepFrames(30);
    auto& source = AddSource(Create("Player"), clip.get());
    source.volume = 0.7f;
    source.pitch = 1.5f;
    source.loop = true;
    source.Play();
    ASSERT_EQ(audio->PlayRecords().size(), 1u);
    const AudioPlayRecord& r = Record(0);
    EXPECT_EQ(r.clip, "blip");
    EXPECT_EQ(r.source, "Player");
    EXPECT_NEAR(r.startTime, 30 * kFrame, 1e-6);
    EXPECT_FLOAT_EQ(r.gain, 0.7f);
    EXPECT_FLOAT_EQ(r.pitch, 1.5f);
    EXPECT_TRUE(r.loop);
    EXPECT_FALSE(r.stoppedTime.has_value());
    EXPECT_TRUE(audio->IsNullBackend());
    EXPECT_EQ(audio->BackendName(), "null");
}

/// Calls a function from its update, to start sounds in the middle of a frame.
class UpdateProbe final : public Component {
    WHIRL_TYPE(UpdateProbe, Component)

public:
    static void Describe(TypeBuilder<UpdateProbe>&) {}
    std::function<void()> onUpdate;

protected:
    void OnUpdate() override {
        // The function is taken out before it is called, so it runs in one update and later
        // updates find nothing to call. Left in place, it would restart the source each frame and
        // the sound would never reach its end.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

TEST_F(PlaybackTest, ANonLoopingVoiceEndsOnTheFrameItsLengthHasPlayedAtItsPitch) {
    struct Case {
        float pitch;
        int frames;  // how many 1/60 s frames a 0.5 s clip lasts
        bool fromUpdate;
    };
    for (Case c :
         {Case{1, 30, false}, Case{2, 15, false}, Case{0.5f, 60, false}, Case{1, 30, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "pitch " << c.pitch << (c.fromUpdate ? " from an update" : ""));
        // A new world puts the clock back to zero and makes this case's sound record 0. The old
        // AudioSystem goes with the old world, so audio must be set again before Record is used.
        ResetWorld();
        AudioSystemOptions options;
        options.forceNullBackend = true;
        audio = &GetWorld().AddModule<AudioSystem>(GetWorld(), options);
        StepFrames(7);
        auto& source = AddSource(Create("Speaker"), clip.get());
        source.pitch = c.pitch;
        if (c.fromUpdate) {
            // Started at this frame's time, so this frame's delta is not part of its play.
            source.Owner().AddComponent<UpdateProbe>().onUpdate = [&] { source.Play(); };
            // The play begins during this eighth frame and is stamped 8/60 s. Its 30 frames are
            // counted from the next one, so it ends with frame 38.
            StepFrames(1);
        } else {
            source.Play();
        }
        // Checking one frame short pins the end to an exact frame: at pitch 2 the 0.5 s clip lasts
        // 0.25 s, so it still plays after 14 frames and is gone after 15.
        StepFrames(c.frames - 1);
        EXPECT_TRUE(source.IsPlaying());
        StepFrames(1);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(audio->VoiceCount(), 0);
        ASSERT_TRUE(Record(0).stoppedTime.has_value());
        EXPECT_NEAR(Record(0).startTime, (c.fromUpdate ? 8 : 7) * kFrame, 1e-5);
        EXPECT_NEAR(*Record(0).stoppedTime - Record(0).startTime, c.frames * kFrame, 1e-5);
    }
}

TEST_F(PlaybackTest, ALoopingVoicePlaysOnWellPastItsLength) {
    auto& source = AddSource(Create("Radio"), clip.get());
    source.loop = true;
    source.Play();
    StepSeconds(1.5f + 0.1f);  // more than three times the clip
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_EQ(audio->VoiceCount(), 1);
    EXPECT_LT(audio->Voices()[0].position, 0.5);
    // Three passes of 0.5 s use up 1.5 of the 1.6 s, which leaves the position near 0.1. One frame
    // of slack covers the stepping in whole frames.
    EXPECT_NEAR(audio->Voices()[0].position, 0.1, kFrame);
    EXPECT_FALSE(Record(0).stoppedTime.has_value());

    source.loop = false;  // the current pass finishes, then it ends
    // From 0.1 s the pass has 0.4 s to go: after 0.35 s it is near 0.45 and still playing, and
    // another 0.1 s takes it past 0.5.
    StepSeconds(0.35f);
    EXPECT_TRUE(source.IsPlaying());
    StepSeconds(0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(PlaybackTest, OneShotsOverlapEachOnItsOwnVoice) {
    auto& source = AddSource(Create("Gun"), clip.get());
    source.volume = 0.8f;
    source.PlayOneShot(clip.get(), 0.5f);
    StepSeconds(0.25f);
    source.PlayOneShot(other.get());
    ASSERT_EQ(audio->VoiceCount(), 2);
    // The source's volume multiplies the scale given to PlayOneShot: 0.8 * 0.5 = 0.4. Without a
    // scale the volume stands as it is.
    EXPECT_FLOAT_EQ(Record(0).gain, 0.4f);
    EXPECT_FLOAT_EQ(Record(1).gain, 0.8f);
    EXPECT_EQ(Record(1).clip, "coin");
    EXPECT_FALSE(Record(0).loop);

    StepSeconds(0.25f + kFrame);  // the first is done, the second carries on
    EXPECT_EQ(audio->VoiceCount(), 1);
    EXPECT_TRUE(Record(0).stoppedTime.has_value());
    EXPECT_FALSE(Record(1).stoppedTime.has_value());
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(PlaybackTest, PlayRestartsItsOwnVoiceButLeavesOneShotsAndStopEndsThemAll) {
    auto& source = AddSource(Create("Radio"), clip.get());
    source.PlayOneShot(other.get());
    source.Play();
    StepFrames(5);
    source.Play();
    // There are three records for two voices: the one-shot is record 0, the first Play record 1
    // and the restart record 2. Five frames are too few for the 0.3 s one-shot to run out, so it
    // must still be here.
    ASSERT_EQ(audio->VoiceCount(), 2);
    EXPECT_TRUE(Record(1).stoppedTime.has_value());   // the first Play
    EXPECT_FALSE(Record(0).stoppedTime.has_value());  // the one-shot
    EXPECT_EQ(audio->Voices()[1].position, 0.0);

    source.Stop();
    EXPECT_EQ(audio->VoiceCount(), 0);
    EXPECT_FALSE(source.IsPlaying());
    for (const AudioPlayRecord& r : audio->PlayRecords()) EXPECT_TRUE(r.stoppedTime.has_value());
}

TEST_F(PlaybackTest, PlayOnCreatePlaysWhenTheSourceBecomesActiveAndEnabled) {
    auto& quiet = AddSource(Create("Quiet"), clip.get(), false);
    auto& loud = AddSource(Create("Loud"), clip.get(), true);
    EXPECT_FALSE(quiet.IsPlaying());
    EXPECT_TRUE(loud.IsPlaying());
    ASSERT_EQ(audio->PlayRecords().size(), 1u);
    EXPECT_EQ(Record(0).source, "Loud");

    auto& later = Create("Later");
    // The object has to be inactive before the source is added, or the sound would start at once
    // as it did for Loud.
    later.SetActive(false);
    AddSource(later, clip.get(), true);
    EXPECT_EQ(audio->PlayRecords().size(), 1u);
    later.SetActive(true);
    EXPECT_EQ(audio->PlayRecords().size(), 2u);
}

TEST_F(PlaybackTest, DisablingDeactivatingOrDestroyingASourceStopsIt) {
    struct Case {
        const char* what;
        std::function<void(World&, AudioSource&)> end;
    };
    const std::vector<Case> cases = {
        {"disable", [](World&, AudioSource& s) { s.SetEnabled(false); }},
        {"deactivate parent",
         [](World&, AudioSource& s) {
             s.Owner().GetTransform().Parent()->Owner().SetActive(false);
         }},
        {"destroy", [](World& w, AudioSource& s) { w.Destroy(s.Owner()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->ClearPlayRecords();
        auto& parent = Create("Parent");
        auto& source = AddSource(Create("Speaker", &parent.GetTransform()), clip.get());
        source.loop = true;
        source.Play();
        source.PlayOneShot(other.get());
        StepFrames(2);
        c.end(GetWorld(), source);
        // Three frames, 0.05 s, pass in all, so neither the loop nor the 0.3 s one-shot could have
        // run out by itself. The source is not touched after the end action, because one case
        // destroys it.
        StepFrames(1);
        EXPECT_EQ(audio->VoiceCount(), 0);
        ASSERT_EQ(audio->PlayRecords().size(), 2u);
        EXPECT_TRUE(Record(0).stoppedTime.has_value());
        EXPECT_TRUE(Record(1).stoppedTime.has_value());
        GetWorld().DestroyImmediate(parent);
    }
}

TEST_F(PlaybackTest, PausedVoicesHoldTheirPlaceAndResume) {
    auto& source = AddSource(Create("Radio"), clip.get());
    source.Play();
    StepSeconds(0.2f);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    const double held = audio->Voices()[0].position;
    // This wait is longer than the clip, so a voice that kept counting would have ended. About 0.2
    // s was played before the pause, so 0.25 s more stays below 0.5 s and a further 0.1 s goes
    // past it.
    StepSeconds(1);
    EXPECT_EQ(audio->Voices()[0].position, held);
    source.Resume();
    EXPECT_TRUE(source.IsPlaying());
    StepSeconds(0.25f);
    EXPECT_TRUE(source.IsPlaying());
    StepSeconds(0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(PlaybackTest, PlaybackFollowsRealFrameTimeSoAPausedGameKeepsItsSound) {
    GetWorld().SetTimeScale(0);
    auto& source = AddSource(Create("Radio"), clip.get());
    source.Play();
    // With game time stopped, the 0.5 s clip can run out here only if voices advance by unscaled
    // frame time.
    StepSeconds(0.6f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(PlaybackTest, PlaysThatCannotHappenSayWhyAndStartNothing) {
    auto& noClip = AddSource(Create("Mute"), nullptr);
    noClip.Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on 'Mute' has no clip"));

    auto& off = AddSource(Create("Off"), clip.get());
    off.SetEnabled(false);
    off.Play();
    off.PlayOneShot(clip.get());
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Off' is disabled or inactive"), 2);

    off.SetEnabled(true);
    off.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot was given no clip"));

    AudioClip broken;
    broken.layers = {SynthLayer{}};
    broken.layers[0].duration = -1;
    broken.OnEnabled();  // logs its own error
    off.PlayOneShot(&broken);
    EXPECT_EQ(audio->VoiceCount(), 0);
    EXPECT_TRUE(audio->PlayRecords().empty());
}

TEST_F(PlaybackTest, AWorldWithoutAnAudioSystemWarnsOncePerSource) {
    ResetWorld();
    auto& source = AddSource(Create("Speaker"), clip.get());
    source.Play();
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "the world has no AudioSystem"), 1);
}

TEST_F(PlaybackTest, BeyondTheVoiceLimitTheOldestSoundThatDoesNotLoopGivesWay) {
    ResetWorld();
    AudioSystemOptions options;
    options.forceNullBackend = true;
    options.maxVoices = 2;
    audio = &GetWorld().AddModule<AudioSystem>(GetWorld(), options);
    auto& music = AddSource(Create("Music"), clip.get());
    music.loop = true;
    music.Play();
    auto& gun = AddSource(Create("Gun"), clip.get());
    gun.PlayOneShot(clip.get());
    // Music is the oldest voice but it loops, so the limit of two takes the blip, record 1, and
    // gives its place to the coin.
    gun.PlayOneShot(other.get());
    EXPECT_EQ(audio->VoiceCount(), 2);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(Record(1).stoppedTime.has_value());
    EXPECT_EQ(audio->Voices()[1].clip, "coin");

    auto& drums = AddSource(Create("Drums"), clip.get());
    drums.loop = true;
    drums.Play();  // replaces the coin; now both voices loop
    // With music and drums both looping there is no voice to give up, so this shot is dropped with
    // a warning and the count stays at two.
    gun.PlayOneShot(clip.get());
    EXPECT_EQ(audio->VoiceCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "all 2 voices are looping"));
}

TEST_F(PlaybackTest, NamedOperationsDriveTheSource) {
    auto& source = AddSource(Create("Radio"), clip.get());
    EXPECT_TRUE(source.Call("Play"));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.Call("PlayOneShot", other.get()));
    EXPECT_EQ(audio->VoiceCount(), 2);
    EXPECT_TRUE(source.Call("Stop"));
    EXPECT_EQ(audio->VoiceCount(), 0);
}

}  // namespace
}  // namespace engine::testing
