#pragma once
/// LevelStorage: the ordered list of level assets, with lookups by index (clamped or
/// wrapped past the end) and of an asset's index. Owned by the asset database.

#include "engine/core/Asset.hpp"
#include "engine/core/Ref.hpp"
#include "template/flow/LevelAsset.hpp"

#include <vector>

namespace Mirefold {

class LevelStorage : public engine::Asset {
    WHIRL_TYPE(LevelStorage, engine::Asset)

public:
    enum class EndOfLevelBehaviour : int32_t { Stay = 0, LoopBack = 1 };

    static void Describe(engine::TypeBuilder<LevelStorage>& t) {
        t.Field("levelAssets", &LevelStorage::levelAssets, "the levels in play order").Required();
    }

    std::vector<engine::Ref<LevelAsset>> levelAssets;

    /// Stay clamps into the list, LoopBack wraps (truncating remainder), anything else
    /// uses the index as it is. Null — with a warning — when the resulting index lies
    /// outside the list (an empty list, a negative wrapped index).
    LevelAsset* GetLevel(int levelIndex, EndOfLevelBehaviour endOfLevelBehaviour) const;
    /// The first position of `levelAsset` in the list, or -1.
    int GetLevelIndex(const LevelAsset* levelAsset) const;
};

}  // namespace Mirefold

WHIRL_ENUM(Mirefold::LevelStorage::EndOfLevelBehaviour, {"Stay", Mirefold::LevelStorage::EndOfLevelBehaviour::Stay},
           {"LoopBack", Mirefold::LevelStorage::EndOfLevelBehaviour::LoopBack})
