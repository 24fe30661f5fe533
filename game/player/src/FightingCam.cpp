#include "game/player/FightingCam.hpp"

#include "engine/math/MathUtil.hpp"

void FightingCam::Describe(engine::TypeBuilder<FightingCam>& t) {
    t.Field("character", &FightingCam::character, "the character");
    t.Field("boss", &FightingCam::boss, "the boss").Required();
    t.Field("maxDistance", &FightingCam::maxDistance, "fighter distance at which the view holds its start");
    t.Field("maxCamMovement", &FightingCam::maxCamMovement, "x/y offset when the fighters stand together");
    t.Operation("FollowFighters", &FightingCam::FollowFighters);
}

void FightingCam::OnStart() {
    const auto p = GetTransform().Position();
    startXY = {p.x, p.y};
}

void FightingCam::OnAfterUpdate() {
    if (!character || !boss) return;
    const auto a = character->Position();
    const auto b = boss->Position();
    const float k = engine::Mathf::InverseLerp(0, maxDistance, engine::Vector3::Distance(a, b));
    // With a maxDistance of 10 and fighters 5 apart, k is 0.5 and half of maxCamMovement applies.
    const auto offset = maxCamMovement * (1 - k);
    const engine::Vector3 goal{startXY.x + offset.x, startXY.y + offset.y, (a.z + b.z) * 0.5f};
    GetTransform().SetPosition(engine::Vector3::SmoothDamp(GetTransform().Position(), goal, v3, kSmoothTime, DeltaTime()));
}
