#pragma once
/// The remote-configuration service components. Firebase and the engine's remote-config
/// service are not part of this build: their components answer every request with its
/// default. EngineRemoteSettingImplementation owns a FileRemoteSettings source
/// (RemoteSettings.hpp): it asks for a fetch when created, the fetch completes on the
/// next frame, and until then (or when the file has no such key) reads give defaults.

#include "template/services/RemoteConfigManager.hpp"
#include "template/services/RemoteSettings.hpp"

namespace Mirefold {

class FirebaseRemoteConfig : public RemoteConfigServiceMono, public IRemoteConfigService {
    WHIRL_TYPE(FirebaseRemoteConfig, RemoteConfigServiceMono)

public:
    static void Describe(engine::TypeBuilder<FirebaseRemoteConfig>& t);
    /// Kept for the client's own developer mode; nothing here reads it.
    bool developerMode = false;

    IRemoteConfigService* GetService() override { return this; }
    float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
    int32_t GetInt(const std::string&, int32_t defaultValue) override { return defaultValue; }
    std::optional<std::string> GetString(const std::string&, const std::string& defaultValue) override {
        return defaultValue;
    }

private:
    bool HasKey(const std::string&) const { return false; }
};

class EngineRemoteConfigImplementation : public RemoteConfigServiceMono, public IRemoteConfigService {
    WHIRL_TYPE(EngineRemoteConfigImplementation, RemoteConfigServiceMono)

public:
    static void Describe(engine::TypeBuilder<EngineRemoteConfigImplementation>& t);

    IRemoteConfigService* GetService() override { return this; }
    float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
    int32_t GetInt(const std::string&, int32_t defaultValue) override { return defaultValue; }
    std::optional<std::string> GetString(const std::string&, const std::string& defaultValue) override {
        return defaultValue;
    }
};

class EngineRemoteSettingImplementation : public RemoteConfigServiceMono, public IRemoteConfigService {
    WHIRL_TYPE(EngineRemoteSettingImplementation, RemoteConfigServiceMono)

public:
    static constexpr const char* kDefaultSettingsFile = "remote_settings.json";
    static void Describe(engine::TypeBuilder<EngineRemoteSettingImplementation>& t);

    /// The source file, relative to FileRemoteSettings::DataFolder(); read when the
    /// fetch completes, so data may set it after creation.
    std::string settingsFile = kDefaultSettingsFile;

    IRemoteConfigService* GetService() override { return this; }
    float GetFloat(const std::string& key, float defaultValue) override { return settings_.GetFloat(key, defaultValue); }
    int32_t GetInt(const std::string& key, int32_t defaultValue) override { return settings_.GetInt(key, defaultValue); }
    std::optional<std::string> GetString(const std::string& key, const std::string& defaultValue) override {
        return settings_.GetString(key, defaultValue);
    }

    /// The source this component reads from; lives as long as the component.
    IRemoteSettingsService& Settings() { return settings_; }

protected:
    void OnCreate() override;

private:
    engine::Routine CompleteFetchCR();
    void OnUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

    FileRemoteSettings settings_{kDefaultSettingsFile};
};

}  // namespace Mirefold
