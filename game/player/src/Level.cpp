#include "game/player/Level.hpp"

#include "engine/core/World.hpp"
#include "game/player/CameraController.hpp"
#include "game/player/CharacterState.hpp"
#include "game/track/Boss.hpp"
#include "template/flow/GameOverUI.hpp"

void Level::Describe(engine::TypeBuilder<Level>& t) {
    t.Field("player", &Level::player, "the player's character").Required();
    t.Field("boss", &Level::boss, "the boss of this level").Required();
    t.Operation("Impact", &Level::Impact);
}

void Level::OnStart() {
    bossDead = StartRoutine(CRWaitTillBossDead());
    playerDead = StartRoutine(CRWaitTillPlayerDead());
    if (auto* camera = GetWorld().FindObjectOfType<CameraController>()) camera->Restart();
}

void Level::EndLevel() {
    LevelController::EndLevel();
    isEnded = true;
}

engine::Routine Level::CRWaitTillBossDead() {
    co_await engine::WaitUntil([this] { return !boss; });
    // The player's wait stays active during this delay, so a player who dies within it still turns
    // the result into a defeat.
    co_await engine::WaitSeconds(kVictoryDelay);
    if (isEnded) co_await engine::NextFrame();
    StopRoutine(playerDead);
    if (player) player->Win();
    Declare(true);
}

engine::Routine Level::CRWaitTillPlayerDead() {
    co_await engine::WaitUntil([this] { return !player; });
    if (isEnded) co_await engine::NextFrame();
    StopRoutine(bossDead);
    if (boss) boss->Win();
    Declare(false);
}

void Level::Declare(bool victory) {
    // The result and the title are set before EndLevel runs.
    isVictory = victory;
    if (auto* panel = GetWorld().FindObjectOfType<Mirefold::GameOverUI>()) panel->SetTitle(victory ? "VICTORY" : "DEFEAT");
    EndLevel();
}
