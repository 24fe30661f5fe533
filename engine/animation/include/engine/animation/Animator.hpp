#pragma once
/// Animator: plays an AnimatorController on its object and the objects below it. The
/// object owns the animator; the controller and clips are assets and outlive it. The
/// world's AnimationSystem advances every enabled animator on an active object once per
/// frame, at the animation slot, in creation order. Times are seconds of game time
/// multiplied by `speed`.
///
/// Pose: every bound target is set every frame (a value that did not change is not written
/// again, so transforms keep their world version). Layers override the layers before
/// them in order, each by its weight (and only on the paths of its mask); a target no
/// playing state drives goes back to the value it had when the animator bound it.
/// Cross-fades blend the old and new state linearly over the transition's duration; a
/// transition that interrupts a cross-fade fades from the pose the layer had.
///
/// Events: an event fires once each time playback passes its time, also when one frame
/// steps over several loop passes (in order). Events at 0 fire at the start of every
/// pass, events at the clip's end at the end of every pass. During a cross-fade the
/// events of both states fire. Layers of weight 0 fire none. An event calls its operation
/// on every component of the animator's object that declares it (disabled ones too); one
/// that nobody answers is an error in the log, once per animator and operation name.
/// Events run after the animator's pose is written, before the next animator advances.
///
/// A disabled animator neither advances nor fires events; it keeps its parameters, its
/// states and the pose it left.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AnimationSystem;
namespace animation {
struct AnimatorRuntime;
struct CompiledClip;
struct CompiledEvent;
struct PendingEvent;
}  // namespace animation

class Animator final : public Component {
    WHIRL_TYPE(Animator, Component)

public:
    static void Describe(TypeBuilder<Animator>& t);
    Animator();
    ~Animator() override;

    Ref<AnimatorController> controller;
    /// Multiplies the playback of every layer and the cross-fades; below 0 counts as 0.
    float speed = 1;

    /// Sets `controller`. Parameters of the same name and type keep their values; the
    /// pose is bound again on the next frame.
    void SetController(AnimatorController* newController);

    // Parameters. An unknown name (or one of another type) is a warning once per name
    // and reads as 0 / false.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    /// Bool parameters, and trigger parameters (whether the trigger is set).
    bool GetBool(std::string_view name) const;
    /// A set trigger stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Layers, by index in the controller's order (-1 from FindLayer when none).
    int LayerCount() const;
    int FindLayer(std::string_view name) const;
    /// Clamped to [0, 1]. Weights start at the controller's values.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // States. A bad layer index or state name logs a warning and changes nothing.
    /// Switches at once to the state, starting at a normalised time (0 = start).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Cross-fades to the state over `durationSeconds`, starting it from the beginning.
    void CrossFade(std::string_view state, float durationSeconds, int layer = 0);
    /// The state the layer is in; during a cross-fade, the one it is fading to.
    bool IsInState(std::string_view state, int layer = 0) const;
    /// Empty when the layer does not exist or has no states.
    std::string_view CurrentStateName(int layer = 0) const;
    /// Time in the current state over its clip's length: 0.5 = half-way through the first
    /// pass, 2.25 = a quarter into the third.
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    /// Resolves the curves' targets again on the next frame (after objects that clips
    /// animate were added, renamed or moved). Targets are otherwise resolved once.
    void Rebind();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class AnimationSystem;
    // Advances by `deltaSeconds` of game time and writes the pose; events are appended to
    // `events` for the system to dispatch once the pose is written.
    void Advance(float deltaSeconds, std::vector<animation::PendingEvent>& events);
    // Calls the event's operation on the components of this object.
    void FireEvent(const animation::CompiledClip& clip, const animation::CompiledEvent& event);
    animation::AnimatorRuntime& Runtime() const;
    void Register();
    void Unregister();

    mutable std::unique_ptr<animation::AnimatorRuntime> runtime_;
    AnimationSystem* system_ = nullptr;  // set while registered with the world's system
    uint64_t sequence_;                  // creation order across all animators
    bool warnedNoSystem_ = false;
};

}  // namespace engine
