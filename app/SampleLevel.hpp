#pragma once
// The shipped sample level of the template while the runner game is being built: the
// player taps the screen a number of times before the time runs out. It is a real
// LevelController, played through the same input path as the game will be.

#include "template/flow/LevelController.hpp"

namespace engine {
class TypeRegistry;
}

namespace app {

class SampleTapLevel : public Mirefold::LevelController {
    WHIRL_TYPE(SampleTapLevel, Mirefold::LevelController)

public:
    static void Describe(engine::TypeBuilder<SampleTapLevel>& t);

    int tapsToWin = 3;
    float timeLimit = 5;  ///< seconds of game time

    bool IsVictory() override { return victory_; }
    int Taps() const { return taps_; }

protected:
    void OnUpdate() override;

private:
    void Finish(bool victory);

    int taps_ = 0;
    float elapsed_ = 0;
    bool ended_ = false;
    bool victory_ = false;
};

void RegisterSampleTypes(engine::TypeRegistry& registry);

}  // namespace app
