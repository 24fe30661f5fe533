#include "template/services/AnalyticsClients.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold::Analytics {
namespace {

struct FacebookState {
    bool initialized = false;
    bool initializing = false;
    uint64_t startUp = 0;  // which start-up is running: the driver of an older one has no say
};
FacebookState& Facebook() {
    static FacebookState state;
    return state;
}
bool& GameAnalyticsInitialized() {
    static bool initialized = false;
    return initialized;
}

const char* ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
        // `Undefined` shares the final return with any value outside the enum.
        case GAProgressionStatus::Undefined: break;
    }
    return "Undefined";
}

}  // namespace

bool FacebookClient::IsInitialized() { return Facebook().initialized; }

void FacebookClient::Init(engine::World& world, std::function<void()> onInitComplete,
                          std::function<void(bool)> onVisibility) {
    AnalyticsOutbox::Append("facebook", "init", {});
    if (Facebook().initializing || Facebook().initialized) return;
    Facebook().initializing = true;
    engine::SceneObject& object = world.CreateObject("FacebookClient");
    world.MarkSurvivesSceneLoads(object);
    auto& driver = object.AddComponent<FacebookClientDriver>();
    driver.startUp_ = ++Facebook().startUp;
    driver.onInitComplete = std::move(onInitComplete);
    driver.onVisibility = std::move(onVisibility);
}

void FacebookClient::ActivateApp() { AnalyticsOutbox::Append("facebook", "activate_app", {}); }

void FacebookClient::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                 const EventParameters& parameters) {
    std::map<std::string, std::string> extra;
    // `extra` takes encoded JSON, so the number goes in unquoted: 1.5 is written as 1.500000.
    // Without a value the field is left out.
    if (valueToSum) extra["valueToSum"] = std::to_string(*valueToSum);
    AnalyticsOutbox::Append("facebook", name, parameters, extra);
}

void FacebookClient::Reset() {
    // The count goes on, so that a driver of a start-up from before is still an old one.
    Facebook() = {.startUp = Facebook().startUp};
}

void FacebookClientDriver::OnStart() { StartRoutine(InitializeCR()); }

FacebookClientDriver::~FacebookClientDriver() {
    FacebookState& state = Facebook();
    if (startUp_ != 0 && startUp_ == state.startUp && !state.initialized) state.initializing = false;
}

engine::Routine FacebookClientDriver::InitializeCR() {
    co_await engine::WaitRealSeconds(FacebookClient::initializationSeconds);
    // The flags change before the callback runs, so code called from it already sees
    // IsInitialized() return true.
    Facebook().initialized = true;
    Facebook().initializing = false;
    // Finishing start-up shows nothing: `onVisibility` is for the client's own interface
    // covering the game, which this stand-in never puts up.
    if (onInitComplete) onInitComplete();
}

void AdjustClient::Start(const AdjustConfig& config) {
    // Extra strings need Quote to become JSON, while numbers and booleans go in bare: the default
    // Info level is written as 2.
    AnalyticsOutbox::Append(
        "adjust", "start", {},
        {{"appToken", AnalyticsOutbox::Quote(AnalyticsOutbox::Fingerprint(config.appToken))},
         {"environment", AnalyticsOutbox::Quote(config.environment == AdjustEnvironment::Production ? "production"
                                                                                                    : "sandbox")},
         {"logLevel", std::to_string(static_cast<int>(config.logLevel))},
         {"sendInBackground", config.sendInBackground ? "true" : "false"},
         {"allowSuppressLogLevel", config.allowSuppressLogLevel ? "true" : "false"}});
}

void GameAnalyticsClient::Initialize() {
    GameAnalyticsInitialized() = true;
    AnalyticsOutbox::Append("gameanalytics", "initialize", {});
}

bool GameAnalyticsClient::IsInitialized() { return GameAnalyticsInitialized(); }

void GameAnalyticsClient::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    AnalyticsOutbox::Append("gameanalytics", "progression",
                            {{"status", std::string(ToString(status))}, {"progression01", progression01}});
}

void GameAnalyticsClient::Reset() { GameAnalyticsInitialized() = false; }

}  // namespace Mirefold::Analytics
