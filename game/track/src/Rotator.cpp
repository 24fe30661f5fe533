/*
 * Turns its object about its own z axis by `speed` times the frame time, so 90 over a 0.02 s frame
 * adds 1.8 degrees.
 */
#include "game/track/Rotator.hpp"

#include "engine/core/Transform.hpp"

void Rotator::Describe(engine::TypeBuilder<Rotator>& t) {
    t.Field("speed", &Rotator::speed, "degrees per second about the object's own z axis");
}

void Rotator::OnUpdate() { GetTransform().Rotate({0, 0, speed * DeltaTime()}, true); }
