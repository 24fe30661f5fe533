/*
 * Publishes the level's start, end, pause and resume calls as named operations, reachable through
 * the type description.
 */
#include "template/flow/LevelController.hpp"

namespace Mirefold {

void LevelController::Describe(engine::TypeBuilder<LevelController>& t) {
    t.Operation("StartLevel", &LevelController::StartLevel);
    t.Operation("EndLevel", &LevelController::EndLevel);
    t.Operation("PauseLevel", &LevelController::PauseLevel);
    t.Operation("ResumeLevel", &LevelController::ResumeLevel);
}

}  // namespace Mirefold
