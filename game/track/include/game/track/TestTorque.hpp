#pragma once
/// TestTorque: gives the rigid body on its object one push of torque at the start
/// (force mode, over one physics step); physics carries the spin on.

#include "engine/core/Component.hpp"

class TestTorque : public engine::Component {
    WHIRL_TYPE(TestTorque, engine::Component)

public:
    static void Describe(engine::TypeBuilder<TestTorque>& t);

    engine::Vector3 torque{0, 0, 100};

protected:
    void OnStart() override;
};
