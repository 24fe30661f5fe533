/*
 * Supplies the one store that persisted values share.
 */
#include "template/flow/PlayerPrefPersistent.hpp"

#include "engine/core/Log.hpp"

namespace Mirefold {
namespace {
engine::PersistentStore* gStore = nullptr;
}

// Keeps a bare pointer and takes no ownership, so the store must outlive its use here.
void PlayerPrefPersistent::UseStore(engine::PersistentStore* store) { gStore = store; }

// The static fallback is built on first need, which also limits the warning to once.
engine::PersistentStore& PlayerPrefPersistent::Store() {
    if (gStore) return *gStore;
    static const std::unique_ptr<engine::PersistentStore> fallback = [] {
        engine::Log::Warning("PlayerPrefPersistent", "no persistent store was installed; values last for this run only");
        return engine::PersistentStore::OpenInMemory();
    }();
    return *fallback;
}

}  // namespace Mirefold
