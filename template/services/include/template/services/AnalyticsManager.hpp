#pragma once
/// AnalyticsManager: the one live manager (it survives scene loads; a later one removes
/// its whole object while it is being created) that fans each analytics event out to its
/// list of services. Code that adds one uses SceneObject::TryAddComponent, whose Ref is
/// empty when the new manager was a duplicate and went.

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "template/services/AnalyticsService.hpp"

#include <exception>
#include <functional>
#include <vector>

namespace Mirefold::Analytics {

class AnalyticsManager : public engine::Component {
    WHIRL_TYPE(AnalyticsManager, engine::Component)

public:
    static void Describe(engine::TypeBuilder<AnalyticsManager>& t) {
        t.Field("logger", &AnalyticsManager::logger);
        t.Field("services", &AnalyticsManager::services, "receive each event in this order");
    }

    /// The first manager created; empty until then and never cleared by hand (it reads
    /// as empty once that manager is destroyed).
    static engine::Ref<AnalyticsManager> Instance;

    InternalLogger logger;
    std::vector<engine::Ref<AnalyticsService>> services;

    /// For each enabled service in order: `castFunc` decides whether it handles the
    /// event itself (typed callback) or gets the default callback. Either may be empty.
    template <typename T>
    void LogEvent(const std::function<T*(AnalyticsService&)>& castFunc,
                  const std::function<void(T&)>& callbackWithRequiredService,
                  const std::function<void(AnalyticsService&)>& callbackWithDefaultService) {
        for (const engine::Ref<AnalyticsService>& ref : services) {
            AnalyticsService* service = ref.Get();
            if (!service || !service->EnableAnalyticsLogging) continue;
            if (T* handler = castFunc(*service)) {
                if (callbackWithRequiredService) callbackWithRequiredService(*handler);
            } else if (callbackWithDefaultService) {
                callbackWithDefaultService(*service);
            }
        }
    }

protected:
    void OnCreate() override;
};

}  // namespace Mirefold::Analytics
