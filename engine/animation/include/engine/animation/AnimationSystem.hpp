#pragma once
/// AnimationSystem: the world module that runs animators at the frame's animation slot.
/// Add one per world, before animators are enabled: world.AddModule<AnimationSystem>().
/// The world owns it. Animators register themselves while they are enabled on an active
/// object; the system never owns them.

#include <cstdint>
#include <vector>

#include "engine/core/World.hpp"

namespace engine {

class Animator;
namespace animation {
struct PendingEvent;
}

class AnimationSystem final : public WorldModule {
public:
    AnimationSystem();
    ~AnimationSystem() override;

    /// Advances every registered animator in creation order, writing its pose and then
    /// calling its events before the next animator runs.
    void OnAnimate(float deltaSeconds) override;
    /// Takes in the animators that were enabled before the module was added.
    void OnAttached(World& world) override;

    /// Animators currently enabled on active objects.
    size_t AnimatorCount() const;

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void MergeAdded();

    std::vector<Animator*> animators_;  // sorted by creation; null where one left mid-frame
    std::vector<Animator*> added_;      // enabled while the list was being walked
    std::vector<animation::PendingEvent> events_;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace engine
