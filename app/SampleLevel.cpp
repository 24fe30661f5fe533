/*
 * Counts pointer presses outside the interface against a time limit and ends the level once, as a
 * win or a loss.
 */
#include "SampleLevel.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/UiSystem.hpp"
#include "template/flow/GameOverUI.hpp"

#include <fmt/format.h>

namespace app {

void SampleTapLevel::Describe(engine::TypeBuilder<SampleTapLevel>& t) {
    t.Field("tapsToWin", &SampleTapLevel::tapsToWin);
    t.Field("timeLimit", &SampleTapLevel::timeLimit, "seconds");
}

void SampleTapLevel::OnUpdate() {
    if (ended_) return;
    engine::World& world = GetWorld();
    const engine::Input* input = engine::Input::Find(world);
    const engine::UiSystem* ui = world.GetModule<engine::UiSystem>();
    // Taps on buttons belong to the interface, not to the level.
    if (input && input->GetPointerDown() && !(ui && ui->IsPointerOverUI())) ++taps_;
    elapsed_ += DeltaTime();
    // Taps are tested before time, so with the defaults a third tap in the frame that reaches 5
    // seconds still wins.
    if (taps_ >= tapsToWin)
        Finish(true);
    else if (elapsed_ >= timeLimit)
        Finish(false);
}

// Both flags are set before EndLevel, so IsVictory already answers correctly there and later
// updates return early. Without a panel only the title is skipped.
void SampleTapLevel::Finish(bool victory) {
    ended_ = true;
    victory_ = victory;
    if (auto* panel = GetWorld().FindObjectOfType<Mirefold::GameOverUI>()) panel->SetTitle(victory ? "VICTORY" : "DEFEAT");
    EndLevel();
}

void RegisterSampleTypes(engine::TypeRegistry& registry) { registry.Add<SampleTapLevel>(); }

}  // namespace app
