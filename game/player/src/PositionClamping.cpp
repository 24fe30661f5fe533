/*
 * Keeps a fighter turned toward its opponent and inside the arena along z. OnUpdate rotates only
 * the first child, leaving the root's rotation alone. OnAfterUpdate corrects the position once the
 * frame's updates have moved it, so movement code need not know the limits.
 */
#include "game/player/PositionClamping.hpp"

#include "engine/math/MathUtil.hpp"

#include <cmath>

void PositionClamping::Describe(engine::TypeBuilder<PositionClamping>& t) {
    t.Field("leftMostPoint", &PositionClamping::leftMostPoint, "arena end with the smaller z");
    t.Field("rightMostPoint", &PositionClamping::rightMostPoint, "arena end with the larger z");
    t.Field("opponent", &PositionClamping::opponent, "the other fighter's root");
    t.Field("minDistanceFromOpponent", &PositionClamping::minDistanceFromOpponent,
            "closest approach along z while the fighter cannot pass");
    t.Field("minHeightToJumpOver", &PositionClamping::minHeightToJumpOver,
            "height difference from which the fighter may pass the opponent");
    t.Field("enableOpponentZClamp", &PositionClamping::enableOpponentZClamp, "false: the opponent never blocks");
}

void PositionClamping::OnStart() {
    if (GetTransform().ChildCount() > 0) humanoid = &GetTransform().Child(0);
}

void PositionClamping::OnUpdate() {
    if (!humanoid || !opponent) return;
    const float dz = opponent->Position().z - GetTransform().Position().z;
    // Level with the opponent there is no direction to face; keep the current one.
    if (dz == 0) return;
    // Only the sign of dz matters: the goal is straight along +z or -z, however far away the
    // opponent is.
    const auto goal = engine::Quaternion::LookRotation({0, 0, dz});
    humanoid->SetRotation(
        engine::Quaternion::RotateTowards(humanoid->Rotation(), goal, kTurnDegreesPerSecond * DeltaTime()));
}

// Reads opponent without a check, so callers must have tested it first, as OnAfterUpdate does.
bool PositionClamping::CanPassThroughOpponent() const {
    if (!enableOpponentZClamp) return true;
    return std::abs(GetTransform().Position().y - opponent->Position().y) >= minHeightToJumpOver;
}

void PositionClamping::OnAfterUpdate() {
    if (!opponent || !leftMostPoint || !rightMostPoint) return;
    auto position = GetTransform().Position();
    const float oz = opponent->Position().z;
    const bool pass = CanPassThroughOpponent();
    float low = leftMostPoint->Position().z;
    float high = rightMostPoint->Position().z;
    // The opponent replaces the arena end on its own side. With ends at -5 and 5, the opponent at
    // 2 and a minimum distance of 1, a fighter at 1.5 is moved back to 1 and one at 2.5 to 3. A
    // fighter exactly level counts as being on the larger side.
    if (position.z < oz) {
        if (!pass) high = oz - minDistanceFromOpponent;
    } else if (!pass) {
        low = oz + minDistanceFromOpponent;
    }
    position.z = engine::Mathf::Clamp(position.z, low, high);
    GetTransform().SetPosition(position);
}
