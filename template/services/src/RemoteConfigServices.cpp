#include "template/services/RemoteConfigServices.hpp"

#include "template/utils/OptionalDependencyAttribute.hpp"

namespace Mirefold {

void FirebaseRemoteConfig::Describe(engine::TypeBuilder<FirebaseRemoteConfig>& t) {
    OptionalDependencyAttribute("Firebase.RemoteConfig.FirebaseRemoteConfig", "Mirefold_FirebaseRC").ApplyTo(t);
    t.Field("developerMode", &FirebaseRemoteConfig::developerMode, "the client's developer mode (not read here)");
}

void EngineRemoteConfigImplementation::Describe(engine::TypeBuilder<EngineRemoteConfigImplementation>& t) {
    OptionalDependencyAttribute("Engine.RemoteConfig.ConfigManager", "Mirefold_EngineRemoteConfig").ApplyTo(t);
}

void EngineRemoteSettingImplementation::Describe(engine::TypeBuilder<EngineRemoteSettingImplementation>& t) {
    t.Field("settingsFile", &EngineRemoteSettingImplementation::settingsFile,
            "JSON file of settings by key, relative to the data folder");
}

void EngineRemoteSettingImplementation::OnCreate() {
    settings_.UpdateCompleted.Add(this, &EngineRemoteSettingImplementation::OnUpdateCompleted);
    settings_.FetchNow();
    StartRoutine(CompleteFetchCR());
}

// The answer of a fetch never arrives inside the request: reads made during the frame
// of creation see the defaults, as they would while a server is being asked.
engine::Routine EngineRemoteSettingImplementation::CompleteFetchCR() {
    co_await engine::NextFrame();
    settings_.SetFile(settingsFile);
    settings_.CompleteFetch();
}

void EngineRemoteSettingImplementation::OnUpdateCompleted(bool, bool, int) {}

}  // namespace Mirefold
