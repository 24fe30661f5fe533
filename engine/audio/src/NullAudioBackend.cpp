/*
 * Stands in for a sound device by writing a record for each voice started. Start appends a record
 * and maps the voice id to it, SetGain and Stop update it through that map, and the record
 * outlives the voice until ClearRecords.
 */
#include <unordered_map>

#include "AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"

namespace engine::audio {
namespace {

/// Plays nothing and writes down everything, for tests and headless runs.
class NullAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "null"; }

    bool Start(uint64_t voice, const VoiceStart& s) override {
        AudioPlayRecord r;
        r.clip = s.clip.DisplayName();
        r.source = std::string(s.sourceName);
        r.startTime = s.time;
        r.gain = s.gain;
        r.currentGain = s.gain;
        r.pitch = s.pitch;
        r.loop = s.loop;
        // An index is stored rather than a pointer, because growing the vector can move the
        // records.
        recordOf_[voice] = records_.size();
        records_.push_back(std::move(r));
        return true;
    }
    void SetGain(uint64_t voice, float gain) override {
        // The starting gain is left alone, so a reader can compare both values.
        if (AudioPlayRecord* r = Find(voice)) r->currentGain = gain;
    }
    // Pitch, loop and pause changes are not recorded; a record keeps the pitch and loop flag from
    // the start.
    void SetPitch(uint64_t, float) override {}
    void SetLooping(uint64_t, bool) override {}
    void SetPaused(uint64_t, bool) override {}
    void Stop(uint64_t voice, double time) override {
        if (AudioPlayRecord* r = Find(voice)) r->stoppedTime = time;
        recordOf_.erase(voice);
    }
    const std::vector<AudioPlayRecord>* Records() const override { return &records_; }
    void ClearRecords() override {
        records_.clear();
        // Voices still playing lose their entries too, so their later SetGain and Stop calls find
        // no record instead of using a stale index.
        recordOf_.clear();
    }

private:
    AudioPlayRecord* Find(uint64_t voice) {
        auto it = recordOf_.find(voice);
        return it == recordOf_.end() ? nullptr : &records_[it->second];
    }

    std::vector<AudioPlayRecord> records_;
    std::unordered_map<uint64_t, size_t> recordOf_;  // live voices only
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() {
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine::audio
