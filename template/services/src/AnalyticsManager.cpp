/*
 * Keeps one live manager and turns each level event into calls on its services. An entry point
 * logs through the manager, then runs LogEvent inside Deliver, which catches exceptions; LogEvent
 * picks the typed ILogger call or the keyed SendEventLog for each enabled service.
 */
#include "template/services/AnalyticsManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

#include <fmt/format.h>

namespace Mirefold::Analytics {

engine::Ref<AnalyticsManager> AnalyticsManager::Instance;

void AnalyticsManager::OnCreate() {
    // A destroyed manager reads as empty here, so the next one created takes over.
    // DestroyImmediate takes this component along with its owner, hence the immediate return.
    if (Instance && Instance.Get() != this) {
        GetWorld().DestroyImmediate(Owner());
        return;
    }
    Instance = this;
    GetWorld().MarkSurvivesSceneLoads(Owner());
}

namespace {

// A service that fails must not take the game down: the event stops there and the
// failure goes to the log.
template <typename Send>
void Deliver(const char* what, Send send) {
    // The try surrounds the whole loop over services: if the second of three throws, the third
    // misses this event.
    try {
        send();
    } catch (const std::exception& e) {
        engine::Log::Errorf("analytics", "{} failed: {}", what, e.what());
    }
}

EventParameters LevelIndexParameter(int levelIndex) { return {{"level_index", levelIndex}}; }

}  // namespace

void LevelStartedEvent::LevelStarted(AnalyticsManager& manager, int levelIndex) {
    manager.logger.Log(fmt::format("Send started level {}", levelIndex));
    Deliver("level started", [&] {
        // ILogger is not a base of AnalyticsService, so the cast must be dynamic; null selects
        // SendEventLog.
        manager.LogEvent<ILogger>([](AnalyticsService& s) { return dynamic_cast<ILogger*>(&s); },
                                  [levelIndex](ILogger& l) { l.LevelStarted(levelIndex); },
                                  [levelIndex](AnalyticsService& s) {
                                      s.SendEventLog("level_started", LevelIndexParameter(levelIndex));
                                  });
    });
}

void LevelAchievedEvent::LevelAchieved(AnalyticsManager& manager, int levelIndex) {
    manager.logger.Log(fmt::format("Send ended level {}", levelIndex));
    Deliver("level achieved", [&] {
        // ILogger here is LevelAchievedEvent's own, so a service can take wins typed and starts by
        // key.
        manager.LogEvent<ILogger>([](AnalyticsService& s) { return dynamic_cast<ILogger*>(&s); },
                                  [levelIndex](ILogger& l) { l.LevelAchieved(levelIndex); },
                                  [levelIndex](AnalyticsService& s) {
                                      s.SendEventLog("level_achieved", LevelIndexParameter(levelIndex));
                                  });
    });
}

}  // namespace Mirefold::Analytics
