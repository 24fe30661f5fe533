/*
 * Turns a tree of named groups, with volumes in decibels, into linear gains for sources. Resolve
 * translates parent names into indices once and reports bad links; GroupGain then multiplies gains
 * from a group up to its root. SetFloat and GetFloat reach a group's volume through an exposed
 * parameter name. Changes made through SetFloat or OnEnabled raise changed_, which is how
 * listeners learn that their gains are out of date.
 */
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

std::string_view LabelOf(const Asset& asset) {
    if (!asset.Name().empty()) return asset.Name();
    return asset.Path().empty() ? std::string_view("(unnamed)") : std::string_view(asset.Path());
}

}  // namespace

void AudioMixerGroup::Describe(TypeBuilder<AudioMixerGroup>& t) {
    t.Field("name", &AudioMixerGroup::name);
    t.Field("parent", &AudioMixerGroup::parent, "empty for a root group");
    t.Field("volume", &AudioMixerGroup::volume, "decibels, -80 to 20");
}

void AudioMixerParameter::Describe(TypeBuilder<AudioMixerParameter>& t) {
    t.Field("name", &AudioMixerParameter::name);
    t.Field("group", &AudioMixerParameter::group, "the group whose volume it sets");
}

void AudioMixer::Describe(TypeBuilder<AudioMixer>& t) {
    t.Field("groups", &AudioMixer::groups);
    t.Field("parameters", &AudioMixer::parameters, "volumes exposed by name, in decibels");
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Clamping comes first, so infinities land on a limit. 0 dB gives 1, 20 dB gives 10 and -20 dB
    // gives 0.1.
    return std::pow(10.0f, std::clamp(decibels, kMinimumDecibels, kMaximumDecibels) / 20.0f);
}

void AudioMixer::OnEnabled() {
    for (AudioMixerGroup& g : groups) {
        if (std::isfinite(g.volume)) continue;
        Log::Errorf("audio", "AudioMixer '{}': group '{}' has volume {}; 0 dB is used",
                    LabelOf(*this), g.name, g.volume);
        g.volume = 0;
    }
    // Clearing the flag forces parent names to be looked up again even if the group count is the
    // same, and resolving now reports bad links before the first sound needs them.
    resolved_ = false;
    Resolve();
    changed_.Raise();
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const AudioMixerParameter* p = FindParameter(parameter);
    const int index = p ? FindGroup(p->group) : -1;
    // Only NaN is refused, because clamp cannot bring it into range; an infinite value passes and
    // is clamped below. A parameter whose group does not exist is refused as well.
    if (index < 0 || std::isnan(decibels)) {
        Log::Warningf("audio", "AudioMixer '{}': cannot set '{}' to {} dB: {}", LabelOf(*this),
                      parameter, decibels,
                      index < 0 ? "no such exposed parameter" : "not a number");
        return false;
    }
    groups[static_cast<size_t>(index)].volume =
        std::clamp(decibels, kMinimumDecibels, kMaximumDecibels);
    changed_.Raise();
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const AudioMixerParameter* p = FindParameter(parameter);
    const int index = p ? FindGroup(p->group) : -1;
    // On failure the caller's value is left untouched.
    if (index < 0) return false;
    decibels = groups[static_cast<size_t>(index)].volume;
    return true;
}

int AudioMixer::FindGroup(std::string_view name) const {
    // The first match wins, so a later group with the same name cannot be reached by name.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return static_cast<int>(i);
    return -1;
}

// Multiplying gains equals adding decibels: a group at -20 dB under a root at -20 dB gives 0.1 *
// 0.1 = 0.01. A negative index skips the loop and gives 1.
float AudioMixer::GroupGain(int index) const {
    Resolve();
    float gain = 1;
    // The step bound keeps a tree edited into a cycle after Resolve from hanging.
    for (size_t steps = 0;
         index >= 0 && index < static_cast<int>(groups.size()) && steps <= groups.size(); ++steps) {
        const float db = groups[static_cast<size_t>(index)].volume;
        gain *= std::isfinite(db) ? DecibelsToGain(db) : 1.0f;
        index = ParentOf(index);
    }
    return gain;
}

const AudioMixerParameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const AudioMixerParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// A negative index becomes a huge unsigned number in the cast, so it fails the same bounds test as
// one past the end.
int AudioMixer::ParentOf(int index) const {
    return static_cast<size_t>(index) < parentIndex_.size()
               ? parentIndex_[static_cast<size_t>(index)]
               : -1;
}

void AudioMixer::Resolve() const {
    // A changed group count triggers a new lookup, but a parent renamed in place is not noticed
    // until OnEnabled clears the flag.
    if (resolved_ && parentIndex_.size() == groups.size()) return;
    resolved_ = true;
    const size_t n = groups.size();
    parentIndex_.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const AudioMixerGroup& g = groups[i];
        if (FindGroup(g.name) != static_cast<int>(i))
            Log::Errorf("audio",
                        "AudioMixer '{}': group '{}' is listed twice; the second is ignored",
                        LabelOf(*this), g.name);
        if (g.parent.empty()) continue;
        const int parent = FindGroup(g.parent);
        if (parent < 0)
            Log::Errorf(
                "audio",
                "AudioMixer '{}': group '{}' names parent '{}', which does not exist; it is "
                "treated as a root",
                LabelOf(*this), g.name, g.parent);
        // An unknown parent is stored as -1, the same value that marks a root.
        parentIndex_[i] = parent;
    }
    // Break cycles: walk up from each group; meeting the group itself again means a loop.
    for (size_t i = 0; i < n; ++i) {
        int at = parentIndex_[i];
        // A group that leads into a loop without being part of it never meets itself, so the step
        // count ends its walk. The loop is cut when the turn of one of its own members comes.
        for (size_t steps = 0; at >= 0 && steps <= n; ++steps) {
            if (at == static_cast<int>(i)) {
                Log::Errorf(
                    "audio",
                    "AudioMixer '{}': group '{}' is its own ancestor; it is treated as a root",
                    LabelOf(*this), groups[i].name);
                // With A under B and B under A, A is visited first and becomes a root; B's walk
                // then ends at A, so B keeps its parent and only one link is lost.
                parentIndex_[i] = -1;
                break;
            }
            at = parentIndex_[static_cast<size_t>(at)];
        }
    }
    for (const AudioMixerParameter& p : parameters) {
        if (FindParameter(p.name) != &p)
            Log::Errorf("audio",
                        "AudioMixer '{}': parameter '{}' is listed twice; the second is ignored",
                        LabelOf(*this), p.name);
        if (FindGroup(p.group) < 0)
            Log::Errorf("audio",
                        "AudioMixer '{}': parameter '{}' names group '{}', which does not exist",
                        LabelOf(*this), p.name, p.group);
    }
}

}  // namespace engine
