// A clip's file is checked when its data loads, not when it first plays.

#include "engine/audio/Audio.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/AssetFiles.hpp"
#include "engine/data/ProjectSettings.hpp"
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

namespace engine {
namespace {

using ::testing::HasSubstr;

TEST(ClipDataTest, AClipNamingAMissingFileDoesNotLoadAndSaysWhichField) {
    TypeRegistry types;
    RegisterCoreTypes(types);
    RegisterAudioTypes(types);
    // Holds the files in memory, so sounds/none.wav is missing simply because it is never set. The
    // database takes ownership below, so both entries must be in place before that.
    auto files = std::make_unique<MemoryAssetFiles>();
    files->Set("sounds/Ghost.asset.json", R"({"kind": "asset", "type": "AudioClip", "fields": {"file": "sounds/none.wav"}})");
    files->Set("sounds/Beep.asset.json", R"({"kind": "asset", "type": "AudioClip",
        "fields": {"layers": [{"waveform": "Sine", "duration": 0.1}]}})");
    ProjectSettings settings;
    AssetDatabase db(std::move(files), types, settings);
    std::vector<std::string> problems;
    EXPECT_EQ(db.Load<AudioClip>("sounds/Ghost", &problems), nullptr);
    // Ends the test if nothing was reported, since the next lines index the first problem.
    ASSERT_FALSE(problems.empty());
    EXPECT_THAT(problems[0], HasSubstr("sounds/Ghost.asset.json"));
    EXPECT_THAT(problems[0], HasSubstr("AudioClip.file"));
    problems.clear();
    // Beep is built from a synthesized layer and names no file. Its loading shows that the refusal
    // of Ghost comes from the missing file and not from the setup.
    EXPECT_NE(db.Load<AudioClip>("sounds/Beep", &problems), nullptr) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace engine
