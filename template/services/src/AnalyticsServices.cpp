/*
 * Turns the game's level and custom events into the names and calls of each analytics client. For
 * AppMetrica and Facebook a level method builds an event and passes it to the service's own
 * SendEventLog, while GameAnalytics gets a progression event directly. SendEventLog differs by
 * service: Facebook queues and delivers, AppMetrica remembers the latest event, Adjust and
 * GameAnalytics only write a log line. The Adjust, Facebook and GameAnalytics clients are started
 * from OnStart or OnCreate; Facebook's may become ready later, so its events wait in `pending`
 * until then.
 */
#include "template/services/AnalyticsServices.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "template/services/AnalyticsClients.hpp"

#include <fmt/format.h>

namespace Mirefold::Analytics {

// Both tokens are exposed as fields, but OnStart reads only _AndroidToken.
void AdjustAnalyticsService::Describe(engine::TypeBuilder<AdjustAnalyticsService>& t) {
    OptionalDependencyAttribute("com.adjust.sdk.Adjust", "Mirefold_Adjust").ApplyTo(t);
    t.Field("_IsoToken", &AdjustAnalyticsService::_IsoToken, "app token for the other mobile platform");
    t.Field("_AndroidToken", &AdjustAnalyticsService::_AndroidToken, "app token used to start the client");
}

// Neither the key nor the parameters are used: an event handed to this service goes no further
// than the log line.
void AdjustAnalyticsService::SendEventLog(const std::string&, const EventParameters&) {
    logger.Log("Not actually logging since log event required setup on dashboard");
}

// An empty token is reported but does not stop the start; the client object is created and started
// either way.
void AdjustAnalyticsService::OnStart() {
    if (_AndroidToken.empty())
        engine::Log::Warningf("analytics",
                              "AdjustAnalyticsService on '{}': _AndroidToken is empty; the Adjust client starts "
                              "without an app token and the service will not accept its events",
                              Owner().Name());
    // The environment is a constant here, not a field, so changing it takes a code change.
    AdjustConfig config(_AndroidToken, AdjustEnvironment::Production, true);
    config.logLevel = AdjustLogLevel::Info;
    config.sendInBackground = true;
    GetWorld().CreateObject("Adjust").AddComponent<AdjustClient>();
    AdjustClient::Start(config);
}

void AppMetricaAnalyticsService::Describe(engine::TypeBuilder<AppMetricaAnalyticsService>& t) {
    OptionalDependencyAttribute("AppMetrica", "Mirefold_AppMetrica").ApplyTo(t);
}

void AppMetricaAnalyticsService::LevelStarted(int levelIndex) {
    logger.Log(fmt::format("Appmetric level started {}", levelIndex));
    // The number keeps the index as it is and the name counts from one: levelIndex 4 gives
    // level_number 4 and level_name "level_5". LevelAchieved uses the same pair, so the start and
    // finish of a level can be matched.
    SendEventLog("level_start", {{"level_number", levelIndex}, {"level_name", fmt::format("level_{}", levelIndex + 1)}});
}

void AppMetricaAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("Appmetric level achieved {}", levelIndex));
    SendEventLog("level_finish", {{"level_number", levelIndex}, {"level_name", fmt::format("level_{}", levelIndex + 1)}});
}

// Each call overwrites the previous key and parameters, so only the latest event can be read back.
void AppMetricaAnalyticsService::SendEventLog(const std::string& eventKey, const EventParameters& additionData) {
    lastEventKey = eventKey;
    lastEventData = additionData;
    logger.Log("Appmetric custom event " + eventKey);
}

void AppsflyerAnalyticsService::Describe(engine::TypeBuilder<AppsflyerAnalyticsService>& t) {
    OptionalDependencyAttribute("AppsFlyerSDK.AppsFlyer", "Mirefold_AppsFlyer").ApplyTo(t);
}

void FacebookAnalyticsService::Describe(engine::TypeBuilder<FacebookAnalyticsService>& t) {
    OptionalDependencyAttribute("Facebook.AppEvents.FB", "Mirefold_FB").ApplyTo(t);
}

// An already initialised client is only activated, without a second Init. Otherwise activation is
// left to the Init callback, which tests IsInitialized again because it is also reached when the
// start failed.
void FacebookAnalyticsService::OnCreate() {
    if (FacebookClient::IsInitialized()) {
        FacebookClient::ActivateApp();
        return;
    }
    // The second callback holds this reference after OnCreate has returned, so the world must live
    // as long as the client may call it.
    engine::World& world = GetWorld();
    FacebookClient::Init(
        world,
        [] {
            if (FacebookClient::IsInitialized())
                FacebookClient::ActivateApp();
            else
                engine::Log::Error("analytics", "Failed to Initialize the Facebook SDK");
        },
        // The client's own interface covering the game stops game time meanwhile.
        [&world](bool isGameShown) { world.SetTimeScale(isGameShown ? 1.0f : 0.0f); });
}

void FacebookAnalyticsService::LevelStarted(int levelIndex) {
    logger.Log(fmt::format("FB Log: level started {}", levelIndex));
    SendEventLog("level_started", {{"fb_level", levelIndex}});
}

void FacebookAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("FB Log: level achieved {}", levelIndex));
    SendEventLog("fb_mobile_level_achieved", {{"fb_level", levelIndex}});
}

void FacebookAnalyticsService::SendEventLog(const std::string& eventKey, const EventParameters& additionData) {
    logger.Log("FB Log attempt: " + eventKey);
    pending.push_back({eventKey, additionData});
    // The event is queued before this test, so a size of 1 means nothing was waiting ahead of it
    // and it may go at once. If two events still wait when the client becomes ready, a third makes
    // the size 3 and stays behind them.
    if (pending.size() == 1 && FacebookClient::IsInitialized()) {
        SendPending();
        return;
    }
    // One running routine serves the whole queue, so later events need no routine of their own.
    if (!sender.IsRunning()) sender = StartRoutine(SendWhenReadyCR());
}

// Events leave in the order they were sent: one routine waits for the client and then
// sends the whole queue, so none that arrives after initialisation can overtake those
// still waiting for it.
void FacebookAnalyticsService::SendPending() {
    while (!pending.empty()) {
        // The event is moved to a local because pop_front destroys the front element; the queue no
        // longer holds it when the client is called.
        PendingEvent event = std::move(pending.front());
        pending.pop_front();
        logger.Log("FB Log: " + event.key);
        FacebookClient::LogAppEvent(event.key, std::nullopt, event.parameters);
    }
}

// Checks once per frame until the client is ready. There is no time limit: if initialisation
// fails, the events stay queued.
engine::Routine FacebookAnalyticsService::SendWhenReadyCR() {
    while (!FacebookClient::IsInitialized()) co_await engine::NextFrame();
    SendPending();
}

void FlurryAnalyticsService::Describe(engine::TypeBuilder<FlurryAnalyticsService>& t) {
    OptionalDependencyAttribute("FlurrySDK.Flurry", "Mirefold_Flurry").ApplyTo(t);
}

void GameAnalyticsService::Describe(engine::TypeBuilder<GameAnalyticsService>& t) {
    OptionalDependencyAttribute("GameAnalyticsSDK.GameAnalytics", "Mirefold_GA").ApplyTo(t);
}

void GameAnalyticsService::OnCreate() { GameAnalyticsClient::Initialize(); }

void GameAnalyticsService::LevelStarted(int levelIndex) {
    logger.Log(fmt::format("Send level started event lv{} to GA", levelIndex));
    // The index is not shifted here: levelIndex 0 is "Level_0". LevelAchieved must build the same
    // name for Start and Complete to refer to one level.
    GameAnalyticsClient::NewProgressionEvent(GAProgressionStatus::Start, fmt::format("Level_{}", levelIndex));
}

void GameAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("Send level achieved event lv{} to GA", levelIndex));
    GameAnalyticsClient::NewProgressionEvent(GAProgressionStatus::Complete, fmt::format("Level_{}", levelIndex));
}

// Custom events are only logged; the parameters are dropped and the GameAnalytics client is not
// called.
void GameAnalyticsService::SendEventLog(const std::string& eventKey, const EventParameters&) {
    logger.Log("sending custom event log " + eventKey + " to GA");
}

void EngineAnalyticsService::Describe(engine::TypeBuilder<EngineAnalyticsService>& t) {
    OptionalDependencyAttribute("Engine.Analytics.AnalyticsEvent", "Mirefold_EngineAnalytics").ApplyTo(t);
}

}  // namespace Mirefold::Analytics
