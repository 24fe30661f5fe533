#pragma once
/// Rotator: spins its object about its own z axis at `speed` degrees per second.

#include "engine/core/Component.hpp"

class Rotator : public engine::Component {
    WHIRL_TYPE(Rotator, engine::Component)

public:
    static void Describe(engine::TypeBuilder<Rotator>& t);

    float speed = 180;

protected:
    void OnUpdate() override;
};
