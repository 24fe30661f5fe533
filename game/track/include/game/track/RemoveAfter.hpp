#pragma once
/// RemoveAfter: destroys its object `seconds` of game time after its start, so spawned
/// effects (hits, pickups, bursts) clean up after themselves.

#include "engine/core/Component.hpp"

class RemoveAfter : public engine::Component {
    WHIRL_TYPE(RemoveAfter, engine::Component)

public:
    static void Describe(engine::TypeBuilder<RemoveAfter>& t);

    float seconds = 1;

protected:
    void OnStart() override;
};
