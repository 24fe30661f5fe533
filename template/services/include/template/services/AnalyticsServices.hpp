#pragma once
/// The analytics service components, one per outside analytics service plus the
/// engine's own. Facebook, GameAnalytics and Adjust talk to their clients
/// (AnalyticsClients.hpp); the others only write log lines through their logger.

#include "template/services/AnalyticsService.hpp"
#include "template/utils/OptionalDependencyAttribute.hpp"

#include <deque>

namespace Mirefold::Analytics {

class AdjustAnalyticsService : public AnalyticsService {
    WHIRL_TYPE(AdjustAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<AdjustAnalyticsService>& t);
    /// App tokens are secrets set in the scene data; they are never logged. An empty
    /// `_AndroidToken` is warned about when the client starts.
    std::string _IsoToken;
    std::string _AndroidToken;
    void SendEventLog(const std::string& eventKey, const EventParameters& additionData) override;

protected:
    void OnStart() override;
};

class AppMetricaAnalyticsService : public AnalyticsService,
                                   public LevelStartedEvent::ILogger,
                                   public LevelAchievedEvent::ILogger {
    WHIRL_TYPE(AppMetricaAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<AppMetricaAnalyticsService>& t);
    void LevelStarted(int levelIndex) override;
    void LevelAchieved(int levelIndex) override;
    void SendEventLog(const std::string& eventKey, const EventParameters& additionData) override;
    /// The last event handed to SendEventLog (for checks; the service sends nothing).
    std::string lastEventKey;
    EventParameters lastEventData;
};

class AppsflyerAnalyticsService : public AnalyticsService {
    WHIRL_TYPE(AppsflyerAnalyticsService, AnalyticsService)

public:
    static constexpr bool ServiceIsAvailable = false;
    static void Describe(engine::TypeBuilder<AppsflyerAnalyticsService>& t);
    void SendEventLog(const std::string&, const EventParameters&) override {}
};

class FacebookAnalyticsService : public AnalyticsService,
                                 public LevelStartedEvent::ILogger,
                                 public LevelAchievedEvent::ILogger {
    WHIRL_TYPE(FacebookAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<FacebookAnalyticsService>& t);
    void LevelStarted(int levelIndex) override;
    void LevelAchieved(int levelIndex) override;
    /// Sends once the client is initialised, in the order of the calls; the caller does
    /// not wait.
    void SendEventLog(const std::string& eventKey, const EventParameters& additionData) override;

protected:
    void OnCreate() override;

private:
    struct PendingEvent {
        std::string key;
        EventParameters parameters;
    };
    void SendPending();
    engine::Routine SendWhenReadyCR();

    std::deque<PendingEvent> pending;  // sent, not yet handed to the client
    engine::RoutineHandle sender;
};

class FlurryAnalyticsService : public AnalyticsService {
    WHIRL_TYPE(FlurryAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<FlurryAnalyticsService>& t);
    void SendEventLog(const std::string&, const EventParameters&) override {}
};

class GameAnalyticsService : public AnalyticsService,
                             public LevelStartedEvent::ILogger,
                             public LevelAchievedEvent::ILogger {
    WHIRL_TYPE(GameAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<GameAnalyticsService>& t);
    void LevelStarted(int levelIndex) override;
    void LevelAchieved(int levelIndex) override;
    void SendEventLog(const std::string& eventKey, const EventParameters& additionData) override;

protected:
    void OnCreate() override;
};

class EngineAnalyticsService : public AnalyticsService,
                               public LevelStartedEvent::ILogger,
                               public LevelAchievedEvent::ILogger {
    WHIRL_TYPE(EngineAnalyticsService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<EngineAnalyticsService>& t);
    void LevelStarted(int) override {}
    void LevelAchieved(int) override {}
    void SendEventLog(const std::string&, const EventParameters&) override {}
};

}  // namespace Mirefold::Analytics
