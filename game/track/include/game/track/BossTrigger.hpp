#pragma once
/// BossTrigger: at the end of the track. The character entering it opens the boss
/// stage once (character, boss and the battery generator above the trigger), and the
/// trigger's object goes; projectiles that reach it first are destroyed there. The calls
/// wired in `onTriggered` run when the stage opens (the fighting view's FollowFighters).

#include "engine/core/CallList.hpp"
#include "engine/core/Component.hpp"

class Boss;

class BossTrigger : public engine::Component {
    WHIRL_TYPE(BossTrigger, engine::Component)

public:
    static void Describe(engine::TypeBuilder<BossTrigger>& t);

    engine::Ref<Boss> boss;
    engine::CallList onTriggered;
    bool triggered = false;

protected:
    void OnTriggerEntered(engine::Collider& other) override;
};
