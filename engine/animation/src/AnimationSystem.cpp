/*
 * Advances the registered animators once per frame in creation order and fires the events each one
 * produced right after its own step. Handlers may enable, disable or destroy animators in the
 * middle of the walk, so while walking_ is set additions wait in added_ and removals leave null
 * entries. After the walk the nulls are erased first and the queue is merged second, because the
 * sorted insert reads the sequence of the entries it meets.
 */
#include "engine/animation/AnimationSystem.hpp"

#include <algorithm>

#include "AnimatorRuntime.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/core/World.hpp"

namespace engine {
AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

// Picks up animators enabled before this module was there; Register skips those that already have
// a system.
void AnimationSystem::OnAttached(World& world) {
    for (Animator* animator : world.FindObjectsOfType<Animator>())
        if (animator->IsActiveAndEnabled()) animator->Register();
}

size_t AnimationSystem::AnimatorCount() const {
    const auto live =
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; });
    return static_cast<size_t>(live) + added_.size();
}

void AnimationSystem::OnAnimate(float deltaSeconds) {
    walking_ = true;
    // Index-based: handlers may enable animators (queued in added_) or disable them
    // (their entries become null), but the vector itself never moves during the walk.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i];
        if (!animator) continue;
        events_.clear();
        animator->Advance(deltaSeconds, events_);
        for (const animation::PendingEvent& e : events_) {
            // Looked up again for each event, since an earlier handler may have destroyed or
            // disabled the animator.
            auto* owner = static_cast<Animator*>(Object::Find(e.animator));
            if (owner && owner->IsActiveAndEnabled()) owner->FireEvent(*e.clip, *e.event);
        }
    }
    events_.clear();
    walking_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
    MergeAdded();
}

void AnimationSystem::Add(Animator& animator) {
    if (walking_) return added_.push_back(&animator);
    const auto earlier = [](const Animator* a, const Animator* b) {
        return a->sequence_ < b->sequence_;
    };
    // With sequences 1, 4 and 7 present, 5 goes in before 7, so a re-enabled animator regains its
    // old place.
    animators_.insert(std::upper_bound(animators_.begin(), animators_.end(), &animator, earlier),
                      &animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase(added_, &animator);
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (walking_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimationSystem::MergeAdded() {
    std::vector<Animator*> added;
    // Needs walking_ to be false, or Add would only queue them again.
    added.swap(added_);
    for (Animator* a : added) Add(*a);
}
}  // namespace engine
