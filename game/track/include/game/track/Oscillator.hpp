#pragma once
/// Oscillator: moves its object back and forth between two markers at constant speed
/// (`speed` spans per second), starting towards rightMost from where its x lies on the
/// segment. The markers are read every frame, so moving markers carry the path.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

class Oscillator : public engine::Component {
    WHIRL_TYPE(Oscillator, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Oscillator>& t);

    float speed = 0.5f;
    engine::Ref<engine::Transform> leftMost;
    engine::Ref<engine::Transform> rightMost;
    bool isMovingLeft = false;
    float t = 0;  ///< 0 at leftMost, 1 at rightMost

protected:
    void OnStart() override;
    void OnUpdate() override;
};
