#pragma once
/// AudioMixer: a data asset with a tree of groups (Master, BGM, FX, ...) whose volumes are
/// in decibels, and parameters exposed by name ("BGM_Volume") that set one group's volume.
/// A group's gain is 10^(dB/20) multiplied down its parent chain. The asset database owns
/// mixers for the whole run; sources name one as Ref<AudioMixer> plus a group name. Audio
/// systems that play through a mixer listen to Changed() and regain their voices at once.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/core/Event.hpp"

namespace engine {

struct AudioMixerGroup {
    WHIRL_RECORD(AudioMixerGroup)
    static void Describe(TypeBuilder<AudioMixerGroup>& t);

    std::string name;
    std::string parent;  ///< empty for a root group
    float volume = 0;    ///< decibels
};

/// A name game code and settings screens use to set one group's volume.
struct AudioMixerParameter {
    WHIRL_RECORD(AudioMixerParameter)
    static void Describe(TypeBuilder<AudioMixerParameter>& t);

    std::string name;
    std::string group;
};

class AudioMixer final : public Asset {
    WHIRL_TYPE(AudioMixer, Asset)

public:
    static void Describe(TypeBuilder<AudioMixer>& t);

    /// Volumes are held within this range of decibels; -80 dB is as good as silence.
    static constexpr float kMinimumDecibels = -80;
    static constexpr float kMaximumDecibels = 20;
    static float DecibelsToGain(float decibels);

    std::vector<AudioMixerGroup> groups;
    std::vector<AudioMixerParameter> parameters;

    /// Checks the tree: duplicate names, unknown parents, cycles and non-finite volumes
    /// are logged as errors and repaired (the duplicate ignored, the group made a root,
    /// the volume set to 0 dB), so a bad mixer still plays. Raises Changed().
    void OnEnabled() override;

    /// Sets the group volume bound to `parameter`, clamped to the decibel range, and
    /// raises Changed(). False, with a warning, for an unknown name or a NaN.
    bool SetFloat(std::string_view parameter, float decibels);
    /// The decibels of the group bound to `parameter`; false for an unknown name.
    bool GetFloat(std::string_view parameter, float& decibels) const;

    /// Index into `groups`, or -1.
    int FindGroup(std::string_view name) const;
    /// Linear gain of a group including its ancestors; 1 for an index out of range.
    float GroupGain(int index) const;
    /// Raised after any volume or the tree changes.
    Event<>& Changed() { return changed_; }

private:
    void Resolve() const;
    int ParentOf(int index) const;
    const AudioMixerParameter* FindParameter(std::string_view name) const;

    // Derived from `groups` by Resolve; rebuilt lazily when the field sizes change.
    mutable std::vector<int> parentIndex_;
    mutable bool resolved_ = false;
    Event<> changed_;
};

}  // namespace engine
