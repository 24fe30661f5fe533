#pragma once
// A headless world with an audio system on the null back end, plus the small clip and
// mixer makers the audio tests share.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "support/WorldFixture.hpp"

namespace engine::testing {

/// A silent mono clip of the given length at 1000 Hz, made by code.
inline std::unique_ptr<AudioClip> MakeClip(std::string name, float seconds) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetIdentity("sfx/" + name, name);
    const auto frames = static_cast<size_t>(std::lround(seconds * 1000));
    clip->SetPcm(1000, 1, std::vector<int16_t>(frames, 0));
    return clip;
}

/// Master <- Music <- BGM, Master <- FX; each exposed as "<Group>_Volume".
inline std::unique_ptr<AudioMixer> MakeMixer() {
    auto mixer = std::make_unique<AudioMixer>();
    mixer->SetIdentity("audio/Mixer", "Mixer");
    mixer->groups = {
        {"Master", "", 0}, {"Music", "Master", 0}, {"BGM", "Music", 0}, {"FX", "Master", 0}};
    mixer->parameters = {{"Master_Volume", "Master"},
                         {"Music_Volume", "Music"},
                         {"BGM_Volume", "BGM"},
                         {"FX_Volume", "FX"}};
    mixer->OnEnabled();
    return mixer;
}

class AudioFixture : public WorldFixture {
protected:
    AudioFixture() {
        AudioSystemOptions options;
        options.forceNullBackend = true;
        audio = &GetWorld().AddModule<AudioSystem>(GetWorld(), options);
    }

    /// A source whose fields are set before its creation hooks run, as a loaded one's are.
    AudioSource& AddSource(SceneObject& object, AudioClip* clip, bool playOnCreate = false) {
        World::CreationBatch batch(GetWorld());
        auto& source = object.AddComponent<AudioSource>();
        source.clip = clip;
        source.playOnCreate = playOnCreate;
        return source;
    }

    const AudioPlayRecord& Record(size_t index) const { return audio->PlayRecords().at(index); }

    AudioSystem* audio = nullptr;
};

/// A temporary folder removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "whirlrun-audio-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
