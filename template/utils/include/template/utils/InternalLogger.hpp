#pragma once
/// InternalLogger: a switchable, tag-filtered logger that framework classes hold as a
/// field. It writes to the engine log only when switched on and its tag is listed in the
/// settings asset at the resource path "Mirefold/InternalLoggerSetting".

#include "engine/core/Asset.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/TypeDescription.hpp"

#include <string>
#include <vector>

namespace Mirefold {

class InternalLoggerSetting : public engine::Asset {
    WHIRL_TYPE(InternalLoggerSetting, engine::Asset)

public:
    static constexpr const char* kResourcePath = "Mirefold/InternalLoggerSetting";
    static void Describe(engine::TypeBuilder<InternalLoggerSetting>& t) {
        t.Field("EnabledTags", &InternalLoggerSetting::EnabledTags, "tags whose loggers may write");
    }

    std::vector<std::string> EnabledTags{"default"};

    /// The settings loaded from the resources; cached after the first successful load,
    /// tried again on the next access after a failed one. Null when none exists.
    static InternalLoggerSetting* Instance();
    /// Forgets the cached settings and a reported absence (tests, tools that reload data).
    static void ResetInstance();
    /// Instance() for loggers: when there are none, the first call warns once and later
    /// calls answer null without loading again, until ResetInstance.
    static const InternalLoggerSetting* ForLogging();
};

class InternalLogger {
    WHIRL_RECORD(InternalLogger)

public:
    static void Describe(engine::TypeBuilder<InternalLogger>& t) {
        t.Field("enableLogger", &InternalLogger::enableLogger);
        t.Field("tag", &InternalLogger::tag);
    }

    bool enableLogger = false;
    std::string tag = "default";

    bool IsEnabled() const { return enableLogger; }
    void Log(const std::string& msg) const;
    void LogWarning(const std::string& msg) const;
    void LogError(const std::string& msg) const;

private:
    /// Without a settings asset an enabled logger stays silent: the tag list it would be
    /// checked against does not exist. The absence is warned about once.
    bool IsLogEnabled() const;
};

}  // namespace Mirefold
