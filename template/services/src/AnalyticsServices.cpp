#include "template/services/AnalyticsServices.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "template/services/AnalyticsClients.hpp"

#include <fmt/format.h>

namespace Mirefold::Analytics {

void AdjustAnalyticsService::Describe(engine::TypeBuilder<AdjustAnalyticsService>& t) {
    OptionalDependencyAttribute("com.adjust.sdk.Adjust", "Mirefold_Adjust").ApplyTo(t);
    t.Field("_IsoToken", &AdjustAnalyticsService::_IsoToken, "app token for the other mobile platform");
    t.Field("_AndroidToken", &AdjustAnalyticsService::_AndroidToken, "app token used to start the client");
}

void AdjustAnalyticsService::SendEventLog(const std::string&, const EventParameters&) {
    logger.Log("Not actually logging since log event required setup on dashboard");
}

void AdjustAnalyticsService::OnStart() {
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
    SendEventLog("level_start", {{"level_number", levelIndex}, {"level_name", fmt::format("level_{}", levelIndex + 1)}});
}

void AppMetricaAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("Appmetric level achieved {}", levelIndex));
    SendEventLog("level_finish", {{"level_number", levelIndex}, {"level_name", fmt::format("level_{}", levelIndex + 1)}});
}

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

void FacebookAnalyticsService::OnCreate() {
    if (FacebookClient::IsInitialized()) {
        FacebookClient::ActivateApp();
        return;
    }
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
    StartRoutine(SendCR(eventKey, additionData));
}

engine::Routine FacebookAnalyticsService::SendCR(std::string eventKey, EventParameters parameters) {
    logger.Log("FB Log attempt: " + eventKey);
    while (!FacebookClient::IsInitialized()) co_await engine::NextFrame();
    logger.Log("FB Log: " + eventKey);
    FacebookClient::LogAppEvent(eventKey, std::nullopt, parameters);
    co_await engine::NextFrame();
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
    GameAnalyticsClient::NewProgressionEvent(GAProgressionStatus::Start, fmt::format("Level_{}", levelIndex));
}

void GameAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("Send level achieved event lv{} to GA", levelIndex));
    GameAnalyticsClient::NewProgressionEvent(GAProgressionStatus::Complete, fmt::format("Level_{}", levelIndex));
}

void GameAnalyticsService::SendEventLog(const std::string& eventKey, const EventParameters&) {
    logger.Log("sending custom event log " + eventKey + " to GA");
}

void EngineAnalyticsService::Describe(engine::TypeBuilder<EngineAnalyticsService>& t) {
    OptionalDependencyAttribute("Engine.Analytics.AnalyticsEvent", "Mirefold_EngineAnalytics").ApplyTo(t);
}

}  // namespace Mirefold::Analytics
