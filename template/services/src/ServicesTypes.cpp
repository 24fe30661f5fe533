/*
 * Makes the analytics, publishing partner and remote config components known to the engine's type
 * registry. RegisterTemplateTypes calls it along with the other modules' functions. A new
 * component of this module needs its header included above and a line in the list below.
 */
#include "template/services/ServicesTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "template/services/AnalyticsClients.hpp"
#include "template/services/AnalyticsManager.hpp"
#include "template/services/AnalyticsServices.hpp"
#include "template/services/PublishingPartners.hpp"
#include "template/services/RemoteConfigServices.hpp"
#include "template/services/StateBasedAnalyticsEmitter.hpp"

namespace Mirefold::Analytics {

void RegisterServicesTypes(engine::TypeRegistry& registry) {
    registry.Add<AnalyticsManager>();
    registry.Add<AnalyticsService>();
    registry.Add<AdjustAnalyticsService>();
    registry.Add<AppMetricaAnalyticsService>();
    registry.Add<AppsflyerAnalyticsService>();
    registry.Add<FacebookAnalyticsService>();
    registry.Add<FlurryAnalyticsService>();
    registry.Add<GameAnalyticsService>();
    registry.Add<EngineAnalyticsService>();
    registry.Add<StateBasedAnalyticsEmitter>();
    registry.Add<FacebookClientDriver>();
    // Listed although AdjustAnalyticsService::OnStart adds this component from code.
    registry.Add<AdjustClient>();
    registry.Add<PublishingPartnerA>();
    registry.Add<PublishingPartnerB>();
    registry.Add<PublishingPartnerC>();
    registry.Add<PublishingPartnerD>();
    registry.Add<PublishingPartnerE>();
    registry.Add<PublishingPartnerAnalyticsService>();
    // The remote config types belong to the outer Mirefold namespace; they need no qualification
    // because Analytics is nested inside it.
    registry.Add<RemoteConfigManager>();
    registry.Add<RemoteConfigServiceMono>();
    registry.Add<FirebaseRemoteConfig>();
    registry.Add<EngineRemoteConfigImplementation>();
    registry.Add<EngineRemoteSettingImplementation>();
}

}  // namespace Mirefold::Analytics
