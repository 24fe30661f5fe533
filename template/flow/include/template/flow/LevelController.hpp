#pragma once
/// LevelController: the component on the root object of every loaded level — the
/// contract between the game loop and a level. It announces the level's start, end,
/// pause and resumption; a derived level (the runner's Level) decides victory.

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace Mirefold {

class LevelController : public engine::Component {
    WHIRL_TYPE(LevelController, engine::Component)

public:
    static void Describe(engine::TypeBuilder<LevelController>& t);

    /// Each handler receives the raising controller.
    engine::Event<LevelController&> LevelEnded;
    engine::Event<LevelController&> LevelStarted;
    engine::Event<LevelController&> LevelPaused;
    engine::Event<LevelController&> LevelResumed;

    virtual void StartLevel() { LevelStarted.Raise(*this); }
    /// An override must still raise LevelEnded (call this first).
    virtual void EndLevel() { LevelEnded.Raise(*this); }
    virtual void PauseLevel() { LevelPaused.Raise(*this); }
    virtual void ResumeLevel() { LevelResumed.Raise(*this); }
    virtual bool IsVictory() { return true; }
};

}  // namespace Mirefold
