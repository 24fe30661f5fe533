#pragma once
/// AnalyticsService: the base of every analytics service component. The manager hands
/// each event to its services in list order; a service that implements an event's
/// handler interface gets the typed call, any other gets SendEventLog.

#include "engine/core/Component.hpp"
#include "template/services/AnalyticsOutbox.hpp"
#include "template/utils/InternalLogger.hpp"

#include <string>

namespace Mirefold::Analytics {

class AnalyticsService : public engine::Component {
    WHIRL_TYPE(AnalyticsService, engine::Component)

public:
    static void Describe(engine::TypeBuilder<AnalyticsService>& t) {
        t.Field("logger", &AnalyticsService::logger);
        t.Field("EnableAnalyticsLogging", &AnalyticsService::EnableAnalyticsLogging,
                "when off the manager skips this service entirely");
    }

    /// When false the manager skips this service.
    bool EnableAnalyticsLogging = true;

    virtual void SendEventLog(const std::string& eventKey, const EventParameters& additionData) = 0;

protected:
    InternalLogger logger;
};

/// The level-started event: its typed handler interface and its entry point.
class LevelStartedEvent {
public:
    class ILogger {
    public:
        virtual ~ILogger() = default;
        virtual void LevelStarted(int levelIndex) = 0;
    };
    static void LevelStarted(class AnalyticsManager& manager, int levelIndex);
};

/// The level-won event.
class LevelAchievedEvent {
public:
    class ILogger {
    public:
        virtual ~ILogger() = default;
        virtual void LevelAchieved(int levelIndex) = 0;
    };
    static void LevelAchieved(class AnalyticsManager& manager, int levelIndex);
};

}  // namespace Mirefold::Analytics
