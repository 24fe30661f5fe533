/*
 * Gives game code one place to read remote settings, whichever service stands behind it. Each read
 * goes from Instance to the manager's serviceRef and on to the service, and falls back to the
 * caller's default if a link is absent.
 */
#include "template/services/RemoteConfigManager.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold {

engine::Ref<RemoteConfigManager> RemoteConfigManager::Instance;

void RemoteConfigManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        // A second manager removes its whole object, not just this component. Nothing may use
        // `this` afterwards, hence the immediate return.
        GetWorld().DestroyImmediate(Owner());
        return;
    }
    Instance = this;
}

// Looked up anew for each read, so a replaced service is used from the next read on. Callers must
// expect null.
IRemoteConfigService* RemoteConfigManager::Service() {
    RemoteConfigManager* manager = Instance.Get();
    if (!manager) return nullptr;
    // A manager without a service is a set-up mistake; answering with defaults keeps
    // the game running instead of failing on a null reference.
    RemoteConfigServiceMono* service = manager->serviceRef.Get();
    return service ? service->GetService() : nullptr;
}

float RemoteConfigManager::GetFloat(const std::string& key, float defaultValue) {
    IRemoteConfigService* service = Service();
    return service ? service->GetFloat(key, defaultValue) : defaultValue;
}

int32_t RemoteConfigManager::GetInt(const std::string& key, int32_t defaultValue) {
    IRemoteConfigService* service = Service();
    return service ? service->GetInt(key, defaultValue) : defaultValue;
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
    IRemoteConfigService* service = Service();
    if (!service) return defaultValue;
    // The service's answer may itself be empty, so the default is applied here a second time.
    return service->GetString(key, defaultValue).value_or(defaultValue);
}

}  // namespace Mirefold
