#include "game/player/RunningCam.hpp"

#include "engine/math/MathUtil.hpp"

void RunningCam::Describe(engine::TypeBuilder<RunningCam>& t) {
    t.Field("character", &RunningCam::character, "the running character").Required();
}

void RunningCam::OnStart() {
    if (character) difference = character->Position() - GetTransform().Position();
}

void RunningCam::OnAfterUpdate() {
    if (!character) return;
    // If the view starts 8 behind, a character at z = 10 puts it at 2.
    const auto goal = character->Position() - difference;
    const float x = engine::Mathf::SmoothDamp(GetTransform().Position().x, goal.x, v, kSmoothTime, DeltaTime());
    GetTransform().SetPosition({x, goal.y, goal.z});
}
