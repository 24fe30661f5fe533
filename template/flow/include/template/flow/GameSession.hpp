#pragma once
/// GameSession: the loaded level's controller and the level asset that produced it.
/// Immutable; the references empty when the level or asset goes away.

#include "engine/core/Ref.hpp"
#include "template/flow/LevelAsset.hpp"
#include "template/flow/LevelController.hpp"

namespace Mirefold {

class GameSession {
public:
    GameSession(LevelAsset* levelAsset, LevelController* levelController)
        : levelAsset_(levelAsset), levelController_(levelController) {}

    LevelController* GetLevelController() const { return levelController_.Get(); }
    LevelAsset* GetLevelAsset() const { return levelAsset_.Get(); }

private:
    engine::Ref<LevelAsset> levelAsset_;
    engine::Ref<LevelController> levelController_;
};

}  // namespace Mirefold
