/*
 * Translates between list positions and level assets; a failed lookup gives null or -1.
 */
#include "template/flow/LevelStorage.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace Mirefold {

LevelAsset* LevelStorage::GetLevel(int levelIndex, EndOfLevelBehaviour endOfLevelBehaviour) const {
    const int n = static_cast<int>(levelAssets.size());
    int index = levelIndex;
    switch (endOfLevelBehaviour) {
        // With 3 levels, index 3 becomes 2. With none, the upper bound is held at 0 because
        // std::clamp needs an ordered range, and the check below rejects the result.
        case EndOfLevelBehaviour::Stay: index = std::clamp(levelIndex, 0, std::max(n - 1, 0)); break;
        // With 3 levels, index 3 wraps to 0; an empty list skips the division by zero.
        case EndOfLevelBehaviour::LoopBack: index = n > 0 ? levelIndex % n : levelIndex; break;
    }
    if (index < 0 || index >= n) {
        engine::Log::Warningf("LevelStorage", "'{}' has no level at index {} ({} levels listed)", Name(), index, n);
        return nullptr;
    }
    return levelAssets[static_cast<size_t>(index)].Get();
}

// A level listed twice gives its first position.
int LevelStorage::GetLevelIndex(const LevelAsset* levelAsset) const {
    for (size_t i = 0; i < levelAssets.size(); ++i)
        if (levelAsset && levelAssets[i].Get() == levelAsset) return static_cast<int>(i);
    return -1;
}

}  // namespace Mirefold
