#include "game/track/Oscillator.hpp"

#include "engine/math/MathUtil.hpp"

void Oscillator::Describe(engine::TypeBuilder<Oscillator>& t) {
    t.Field("speed", &Oscillator::speed, "share of the segment travelled per second");
    t.Field("leftMost", &Oscillator::leftMost, "one end of the segment (t = 0)").Required();
    t.Field("rightMost", &Oscillator::rightMost, "the other end (t = 1)").Required();
}

void Oscillator::OnStart() {
    if (!leftMost || !rightMost) return;
    // Only x counts: with markers at x = 2 and 6, an object at 3 starts at t = 0.25.
    t = engine::Mathf::InverseLerp(leftMost->Position().x, rightMost->Position().x, GetTransform().Position().x);
}

void Oscillator::OnUpdate() {
    if (!leftMost || !rightMost) return;
    const float d = DeltaTime() * speed;
    if (!isMovingLeft) {
        t += d;
        if (t >= 1) {
            isMovingLeft = true;
            // Any overshoot is dropped, so the object stays on the segment.
            t = 1;
        }
    } else {
        t -= d;
        if (t <= 0) {
            isMovingLeft = false;
            t = 0;
        }
    }
    GetTransform().SetPosition(engine::Vector3::Lerp(leftMost->Position(), rightMost->Position(), t));
}
