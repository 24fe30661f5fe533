#pragma once
/// PositionClamping: on a fighter's root (character, boss, robot). After all updates it
/// keeps the fighter between the arena ends and on its own side of the opponent, at
/// least minDistanceFromOpponent away along z, unless the two differ in height by
/// minHeightToJumpOver or more. Every frame it turns the humanoid body (the first
/// child) towards the opponent along the track, by at most 1000 degrees a second.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

class PositionClamping : public engine::Component {
    WHIRL_TYPE(PositionClamping, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PositionClamping>& t);

    static constexpr float kTurnDegreesPerSecond = 1000.0f;

    engine::Ref<engine::Transform> leftMostPoint;   ///< arena end with the smaller z
    engine::Ref<engine::Transform> rightMostPoint;  ///< arena end with the larger z
    engine::Ref<engine::Transform> opponent;
    float minDistanceFromOpponent = 1;
    float minHeightToJumpOver = 1;
    bool enableOpponentZClamp = true;
    engine::Ref<engine::Transform> humanoid;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnAfterUpdate() override;

private:
    bool CanPassThroughOpponent() const;
};
