#pragma once
/// Level: the runner's level controller, on the root of every level template. From the
/// start it watches both fighters: the boss gone (and the character alive 0.1 s later)
/// is a victory, the character gone is a defeat. The survivor is told it has won, the
/// game-over title reads "VICTORY" or "DEFEAT", and the level ends through the level
/// contract. Exactly one outcome is declared: each watcher stops the other first.

#include "engine/core/Routine.hpp"
#include "template/flow/LevelController.hpp"

class Boss;
class CharacterState;

class Level : public Mirefold::LevelController {
    WHIRL_TYPE(Level, Mirefold::LevelController)

public:
    static void Describe(engine::TypeBuilder<Level>& t);

    static constexpr float kVictoryDelay = 0.1f;  ///< seconds the character must outlive the boss

    engine::Ref<CharacterState> player;
    engine::Ref<Boss> boss;
    bool isEnded = false;
    engine::RoutineHandle bossDead;
    engine::RoutineHandle playerDead;
    bool isVictory = false;

    void EndLevel() override;
    bool IsVictory() override { return isVictory; }
    void Impact() {}

protected:
    void OnStart() override;

private:
    engine::Routine CRWaitTillBossDead();
    engine::Routine CRWaitTillPlayerDead();
    void Declare(bool victory);
};
