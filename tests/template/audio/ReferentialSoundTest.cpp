#include "support/WorldFixture.hpp"
#include "template/audio/ReferentialSound.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/data/Instantiate.hpp"

namespace Mirefold {
namespace {

class ReferentialSoundTest : public engine::testing::WorldFixture {
protected:
    ReferentialSoundTest() {
        engine::AudioSystemOptions options;
        options.forceNullBackend = true;
        audio = &GetWorld().AddModule<engine::AudioSystem>(GetWorld(), options);
        // One second of sound, far longer than the 3 frames (0.05 s) stepped at most, so a clip
        // does not end by itself during a test.
        for (auto* clip : {&beep, &boop}) clip->SetPcm(8000, 1, std::vector<int16_t>(8000, 1000));
        beep.SetIdentity("sounds/Beep", "Beep");
        boop.SetIdentity("sounds/Boop", "Boop");
        beepRef.clip = &beep;
        boopRef.clip = &boop;
    }

    // Points into the fixture's current world, so it must not be used after ResetWorld.
    engine::AudioSystem* audio;
    engine::AudioClip beep, boop;
    ReferentialSoundClip beepRef, boopRef;
};

TEST_F(ReferentialSoundTest, CreationGivesTheReferencedClipAndPlaysWhenMarked) {
    for (const bool marked : {false, true}) {
        auto& object = Create("speaker");
        engine::AudioSource* source = nullptr;
        ReferentialAudioSource* ref = nullptr;
        {
            // Fields are set before the creation hooks run, as loading a scene does.
            engine::World::CreationBatch batch(GetWorld());
            source = &object.AddComponent<engine::AudioSource>();
            source->playOnCreate = marked;
            ref = &object.AddComponent<ReferentialAudioSource>();
            ref->Clip(&beepRef);
        }
        EXPECT_EQ(ref->Source(), source);
        EXPECT_EQ(source->clip.Get(), &beep);
        EXPECT_EQ(source->IsPlaying(), marked);
    }
}

// Data sets every field before any creation hook runs, as a level or scene load does:
// here a prototype under an inactive parent is cloned into the scene.
TEST_F(ReferentialSoundTest, LoadedFromDataItPlaysOnlyTheReferencedClipOnceWithoutWarnings) {
    struct Case {
        const char* name;
        engine::AudioClip* ownClip;
        bool referenceFirst;
    };
    const Case cases[] = {
        {"source with a clip of its own", &boop, false},
        {"source without a clip", nullptr, false},
        {"reference before the source", &boop, true},
        {"reference before a source without a clip", nullptr, true},
    };
    auto& prototypes = Create("Prototypes");
    prototypes.SetActive(false);
    for (const Case& c : cases) {
        auto& prototype = Create(c.name, &prototypes.GetTransform());
        const auto addSource = [&] {
            auto& source = prototype.AddComponent<engine::AudioSource>();
            source.clip = c.ownClip;
            source.playOnCreate = true;
        };
        if (!c.referenceFirst) addSource();
        prototype.AddComponent<ReferentialAudioSource>().Clip(&beepRef);
        if (c.referenceFirst) addSource();

        audio->ClearPlayRecords();
        log.Clear();
        engine::SceneObject& speaker = engine::Instantiate(prototype);
        StepFrames(3);
        ASSERT_EQ(audio->PlayRecords().size(), 1u) << c.name;
        EXPECT_EQ(audio->PlayRecords()[0].clip, "Beep") << c.name;
        EXPECT_FALSE(audio->PlayRecords()[0].stoppedTime) << c.name;
        EXPECT_TRUE(speaker.GetComponent<engine::AudioSource>()->IsPlaying()) << c.name;
        for (const auto& r : log.Records()) EXPECT_LT(r.level, engine::LogLevel::Warning) << c.name << ": " << r.message;
        GetWorld().DestroyImmediate(speaker);
    }
}

// Code that builds the pair in one creation batch gets what data gets: one play of the
// referenced clip, whichever component comes first and whatever clip the source held.
TEST_F(ReferentialSoundTest, BuiltInCodeItPlaysOnlyTheReferencedClipOnceWithoutWarnings) {
    struct Case {
        const char* name;
        engine::AudioClip* ownClip;
        bool referenceFirst;
    };
    const Case cases[] = {
        {"source with a clip of its own first", &boop, false},
        {"source without a clip first", nullptr, false},
        {"reference first", &boop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->ClearPlayRecords();
        log.Clear();
        auto& object = Create("speaker");
        {
            engine::World::CreationBatch batch(GetWorld());
            const auto addSource = [&] {
                auto& source = object.AddComponent<engine::AudioSource>();
                source.clip = c.ownClip;
                source.playOnCreate = true;
            };
            if (!c.referenceFirst) addSource();
            object.AddComponent<ReferentialAudioSource>().Clip(&beepRef);
            if (c.referenceFirst) addSource();
        }
        StepFrames(3);
        ASSERT_EQ(audio->PlayRecords().size(), 1u);
        EXPECT_EQ(audio->PlayRecords()[0].clip, "Beep");
        EXPECT_FALSE(audio->PlayRecords()[0].stoppedTime);
        EXPECT_TRUE(object.GetComponent<engine::AudioSource>()->IsPlaying());
        for (const auto& r : log.Records()) EXPECT_LT(r.level, engine::LogLevel::Warning) << r.message;
        GetWorld().DestroyImmediate(object);
    }
}

TEST_F(ReferentialSoundTest, ChangingTheClipRestartsAPlayingSource) {
    auto& object = Create("speaker");
    auto& source = object.AddComponent<engine::AudioSource>();
    auto& ref = object.AddComponent<ReferentialAudioSource>();
    ref.Clip(&beepRef);
    source.Play();
    StepFrames(2);
    ref.Clip(&boopRef);
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_FALSE(audio->PlayRecords().empty());
    // The last record is the restart; beep's earlier play comes before it.
    EXPECT_EQ(audio->PlayRecords().back().clip, "Boop");
    source.Stop();
    ref.Clip(&beepRef);  // not playing: no restart
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(ReferentialSoundTest, WithoutAnAudioSourceItSaysSo) {
    // No frame is stepped, so the error must be logged while the component is being added.
    Create("mute").AddComponent<ReferentialAudioSource>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no AudioSource"));
}

}  // namespace
}  // namespace Mirefold
