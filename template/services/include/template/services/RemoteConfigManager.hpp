#pragma once
/// Remote configuration: game code asks RemoteConfigManager (static, callable at any
/// time) for a tuning value under a key, always with its own default; the manager asks
/// the service component its scene assigned. Without a live manager or service every
/// request gives its default. A scene may bring its own manager; one created while
/// another still lives removes its whole object while it is being created (code that
/// adds one uses SceneObject::TryAddComponent). Managers hold non-owning references.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace Mirefold {

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    /// No value (nullopt) means "no answer" and the manager gives the default; an empty
    /// string is an answer like any other.
    virtual std::optional<std::string> GetString(const std::string& key, const std::string& defaultValue) = 0;
};

/// The base of the service components: each implements IRemoteConfigService itself and
/// returns itself from GetService.
class RemoteConfigServiceMono : public engine::Component {
    WHIRL_TYPE(RemoteConfigServiceMono, engine::Component)

public:
    static void Describe(engine::TypeBuilder<RemoteConfigServiceMono>&) {}
    /// Lives as long as this component.
    virtual IRemoteConfigService* GetService() = 0;
};

class RemoteConfigManager : public engine::Component {
    WHIRL_TYPE(RemoteConfigManager, engine::Component)

public:
    static void Describe(engine::TypeBuilder<RemoteConfigManager>& t) {
        t.Field("serviceRef", &RemoteConfigManager::serviceRef, "the service to ask");
    }

    engine::Ref<RemoteConfigServiceMono> serviceRef;

    static float GetFloat(const std::string& key, float defaultValue);
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

protected:
    void OnCreate() override;

private:
    /// Null without a live manager, or when its serviceRef is empty or destroyed.
    static IRemoteConfigService* Service();

    /// The first manager created, replaced only by one created after it was destroyed.
    /// Never cleared by hand: it reads as empty once that manager is gone.
    static engine::Ref<RemoteConfigManager> Instance;
};

}  // namespace Mirefold
