#pragma once
/// LevelAsset: a data asset that knows how to bring one level into the scene and take
/// it out again, at once or through a poll object. The asset database owns level
/// assets; the poll objects belong to the caller (unique_ptr).

#include "engine/core/Asset.hpp"
#include "template/flow/LevelController.hpp"

#include <memory>

namespace engine {
class World;
}

namespace Mirefold {

class LevelAsset : public engine::Asset {
    WHIRL_TYPE(LevelAsset, engine::Asset)

public:
    static void Describe(engine::TypeBuilder<LevelAsset>&) {}

    class IAsyncLevelLoad {
    public:
        virtual ~IAsyncLevelLoad() = default;
        virtual bool Finished() = 0;
        virtual float GetProgress() = 0;
        /// Valid once Finished() is true; null when the load produced no level or the
        /// level has been destroyed since (hold it as a Ref). Releasing an unfinished
        /// load object is the moment to cancel the load.
        virtual LevelController* GetLevelController() = 0;
    };
    class IAsyncLevelUnload {
    public:
        virtual ~IAsyncLevelUnload() = default;
        virtual bool Finished() = 0;
        virtual float GetProgress() = 0;
    };

    virtual bool CanBeLoadedImmediately() = 0;
    virtual bool CanBeUnloadedImmediately() = 0;
    /// Brings the level into `world` now; null when it could not be made.
    virtual LevelController* LoadLevelImmediately(engine::World& world) = 0;
    virtual std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync(engine::World& world) = 0;
    virtual void UnLoadLevelImmediately(LevelController& level) = 0;
    virtual std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController& level) = 0;
};

}  // namespace Mirefold
