/*
 * Checks how a volume control turns stored preferences into mixer levels. The fixture routes
 * PlayerPrefPersistent to an in-memory store and gives the control a small mixer, so each test can
 * act on the control and then look at both ends: decibels through Db and saved values through the
 * store.
 */
#include "support/WorldFixture.hpp"
#include "template/audio/MixerVolumeControl.hpp"

namespace Mirefold {
namespace {

class MixerVolumeControlTest : public engine::testing::WorldFixture {
protected:
    MixerVolumeControlTest() {
        // Members are initialized before this body runs, so the store already exists. The
        // destructor unhooks it before the members are destroyed, leaving no pointer to a dead
        // store.
        PlayerPrefPersistent::UseStore(store.get());
        for (const char* group : {"Master", "BGM", "FX", "IMP"}) {
            engine::AudioMixerGroup g;
            g.name = group;
            g.parent = std::string(group) == "Master" ? "" : "Master";
            mixer.groups.push_back(g);
        }
        for (auto [name, group] : {std::pair{"BGM_Volume", "BGM"}, {"FX_Volume", "FX"}, {"IMP_Volume", "IMP"}}) {
            engine::AudioMixerParameter p;
            p.name = name;
            p.group = group;
            mixer.parameters.push_back(p);
        }
        mixer.OnEnabled();
        control.mixer = &mixer;
    }
    ~MixerVolumeControlTest() override { PlayerPrefPersistent::UseStore(nullptr); }

    float Db(const char* parameter) {
        // 99 is far from every level expected here, so an unfilled value also fails the
        // comparison.
        float db = 99;
        EXPECT_TRUE(mixer.GetFloat(parameter, db));
        return db;
    }

    std::unique_ptr<engine::PersistentStore> store = engine::PersistentStore::OpenInMemory();
    engine::AudioMixer mixer;
    MixerVolumeControl control;
};

TEST_F(MixerVolumeControlTest, FreshInstallReadsOnAndFullAndSetsZeroDecibelsAtLoad) {
    // Starts away from the expected level, so the 0 dB below has to come from OnEnabled.
    mixer.SetFloat("BGM_Volume", -30);
    control.OnEnabled();
    EXPECT_TRUE(control.IsBGMEnabled());
    EXPECT_TRUE(control.IsFXEnabled());
    EXPECT_EQ(control.BGMVol(), 1.0f);
    EXPECT_EQ(control.FXVol(), 1.0f);
    for (const char* p : {"BGM_Volume", "FX_Volume", "IMP_Volume"}) EXPECT_FLOAT_EQ(Db(p), 0.0f) << p;
}

TEST_F(MixerVolumeControlTest, LinearVolumesBecomeDecibels) {
    struct Case {
        float volume;
        float db;
    };
    // The level is 20 * log10(volume), so 0.5 gives -6.0206 and 0.1 gives -20. Zero and below land
    // on the -80 floor, and 7 is held at 0 dB. One FX volume drives both FX and IMP.
    const Case cases[] = {{0.5f, -6.0206f}, {0.25f, -12.0412f}, {0.1f, -20.0f}, {0.01f, -40.0f},
                          {0.0f, -80.0f},   {-3.0f, -80.0f},    {1.0f, 0.0f},   {7.0f, 0.0f}};
    for (const Case& c : cases) {
        control.FXVol(c.volume);
        EXPECT_NEAR(Db("FX_Volume"), c.db, 1e-3f) << c.volume;
        EXPECT_NEAR(Db("IMP_Volume"), c.db, 1e-3f) << c.volume;
    }
}

TEST_F(MixerVolumeControlTest, SwitchingMusicOffSilencesItAndKeepsTheStoredVolume) {
    control.BGMVol(0.5f);
    control.IsBGMEnabled(false);
    EXPECT_FLOAT_EQ(Db("BGM_Volume"), -80.0f);
    EXPECT_EQ(control.BGMVol(), 0.0f);
    control.BGMVol(0.9f);  // dropped while off
    EXPECT_EQ(store->GetFloat("AudioPreference__BGM_VOL", -1), 0.5f);
    control.IsBGMEnabled(true);
    // Back at 0.5, not 0.9, which would be about -0.9 dB.
    EXPECT_NEAR(Db("BGM_Volume"), -6.0206f, 1e-3f);
    EXPECT_EQ(store->GetInt("AudioPreference__BGM_ON", -1), 1);
}

TEST_F(MixerVolumeControlTest, KeysUseThePrefixAndWithoutAMixerEverythingIsStillStored) {
    // Only the control loses its mixer; the fixture's own stays readable through Db. Had 0.3
    // reached it, BGM_Volume would be about -10.5 dB.
    control.mixer.Reset();
    control.playerPrefPrefix = "Custom";
    control.IsFXEnabled(false);
    control.IsBGMEnabled(true);
    control.BGMVol(0.3f);
    EXPECT_EQ(store->GetInt("Custom_FX_ON", -1), 0);
    EXPECT_EQ(store->GetFloat("Custom_BGM_VOL", -1), 0.3f);
    EXPECT_FLOAT_EQ(Db("BGM_Volume"), 0.0f);  // the mixer was left alone
}

}  // namespace
}  // namespace Mirefold
