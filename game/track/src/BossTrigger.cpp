#include "game/track/BossTrigger.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/CharacterState.hpp"
#include "game/track/BatteriesGenerator.hpp"
#include "game/track/Boss.hpp"
#include "game/weapons/Projectile.hpp"

void BossTrigger::Describe(engine::TypeBuilder<BossTrigger>& t) {
    t.Field("boss", &BossTrigger::boss, "the boss of this arena").Required();
    t.Field("onTriggered", &BossTrigger::onTriggered, "calls run when the boss stage opens");
}

void BossTrigger::OnTriggerEntered(engine::Collider& other) {
    if (triggered) return;
    auto& toucher = other.Owner();
    if (toucher.GetComponent<Projectile>()) GetWorld().Destroy(toucher);
    auto* character = toucher.GetComponent<CharacterState>();
    if (!character) return;
    character->EnterBossStage();
    if (boss) boss->FacePlayer();
    // The routine is started on the generator, not on the trigger, whose object is destroyed
    // below.
    if (auto* generator = Owner().GetComponentInParent<BatteriesGenerator>(true))
        generator->StartRoutine(generator->CRRepeatedlyGenerate());
    // Set before the wired calls, so a further entry they might cause finds the stage already
    // open.
    triggered = true;
    onTriggered.Raise("BossTrigger on '" + Owner().Name() + "'");
    GetWorld().Destroy(Owner());
}
