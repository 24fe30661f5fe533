/*
 * Picks one enemy when the behaviour is enabled and steers towards it on every update. The choice
 * is made from the colliders the vision trigger lists at that moment, so an enemy entering later
 * is noticed only at the next enabling. Each update sends the resulting velocity to the character
 * controller and its length to the animator.
 */
#include "template/behaviour/Chasing.hpp"

#include "CharacterMoveOutput.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mirefold::StateMachineBehaviour {

void Chasing::Describe(engine::TypeBuilder<Chasing>& t) {
    t.Field("visionTrigger", &Chasing::visionTrigger, "the vision volume");
    t.Field("enemyTag", &Chasing::enemyTag, "tag of the colliders that count as enemies");
    t.Field("navMeshAgent", &Chasing::navMeshAgent, "used only for path queries");
    t.Field("characterController", &Chasing::characterController,
            "receives the velocity requests");
    t.Field("animator", &Chasing::animator, "receives the blend value");
    t.Field("MovingBlendKey", &Chasing::MovingBlendKey, "animator float that receives the speed");
    t.Field("ChasingSpeed", &Chasing::ChasingSpeed,
            "length of the velocity request, world units per second")
        .Range(0, 1000);
}

void Chasing::OnBehaviourEnable() {
    // Cleared first, so that a target from an earlier run does not survive when nothing matches
    // now.
    target = nullptr;
    if (!visionTrigger) return;
    for (const engine::Ref<engine::Collider>& seen : visionTrigger->GetEnteredObjects()) {
        // A collider destroyed inside the volume stays listed as an empty Ref.
        if (seen && seen->Owner().CompareTag(enemyTag)) {
            // The list is in order of entry, so the first match is the enemy that has been inside
            // longest.
            target = &seen->GetTransform();
            return;
        }
    }
}

void Chasing::UpdateBehaviour() {
    // Without a live target the zero move is still applied, which stops the character and sets the
    // blend value to 0.
    engine::Vector3 move = engine::Vector3::Zero();
    if (engine::Transform* chased = target.Get()) {
        move = detail::SteerTowards(navMeshAgent.Get(), navMeshPath, GetTransform().Position(),
                                    chased->Position(), ChasingSpeed);
    }
    detail::ApplyMove(characterController.Get(), animator.Get(), MovingBlendKey, move);
}

}  // namespace Mirefold::StateMachineBehaviour
