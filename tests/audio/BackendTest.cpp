#include <gmock/gmock.h>

#include <cstdlib>

#include "AudioTestSupport.hpp"

namespace engine::testing {
namespace {

// OpenAL Soft reads its driver list once, at its first use in the process: ask for its
// silent driver before anything opens a device, so the OpenAL path runs without a sound
// card and never makes noise on a developer's machine. An explicit setting wins.
[[maybe_unused]] const bool kSilentOpenAl = [] {
    return setenv("ALSOFT_DRIVERS", "null", 0) == 0;
}();

class BackendTest : public WorldFixture {};

TEST_F(BackendTest, NoDeviceFallsBackToTheNullBackEndWithOneInfoLine) {
    AudioSystemOptions options;
    options.deviceName = "no such device";
    auto& audio = GetWorld().AddModule<AudioSystem>(GetWorld(), options);
    EXPECT_TRUE(audio.IsNullBackend());
    EXPECT_EQ(log.Count(LogLevel::Info, "null back end"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);

    auto clip = MakeClip("blip", 0.1f);
    auto& source = Create("Speaker").AddComponent<AudioSource>();
    source.PlayOneShot(clip.get());
    EXPECT_EQ(audio.PlayRecords().size(), 1u);
}

TEST_F(BackendTest, OpenAlPlaysRegainsReloadsAndStopsWithoutComplaint) {
    auto& audio = GetWorld().AddModule<AudioSystem>(GetWorld());
    if (audio.BackendName() != "OpenAL") GTEST_SKIP() << "OpenAL Soft opened no device here";
    EXPECT_TRUE(audio.PlayRecords().empty());

    auto mixer = MakeMixer();
    auto blip = MakeClip("blip", 0.2f);
    AudioClip tone;
    tone.SetIdentity("sfx/tone", "tone");
    tone.layers = {SynthLayer{}};
    tone.OnEnabled();
    std::vector<int16_t> stereo(2000, 100);
    auto wide = MakeClip("wide", 0);
    wide->SetPcm(22050, 2, stereo);

    auto& source = Create("Speaker").AddComponent<AudioSource>();
    source.clip = &tone;
    source.loop = true;
    source.mixer = mixer.get();
    source.group = "BGM";
    source.Play();
    source.PlayOneShot(blip.get(), 0.5f);
    source.PlayOneShot(wide.get());
    mixer->SetFloat("BGM_Volume", -6);
    source.pitch = 1.25f;
    StepFrames(3);
    tone.layers[0].duration = 0.4f;
    tone.OnEnabled();  // new PCM while the old still plays
    source.PlayOneShot(&tone);
    source.Pause();
    source.Resume();
    StepSeconds(0.3f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_EQ(audio.VoiceCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine::testing
