/*
 * Lets a message through only if its logger is enabled and the logger's tag is listed in a
 * settings asset. The asset is loaded on first need and kept in a process-wide cache, which also
 * remembers a failed load until ResetInstance.
 */
#include "template/utils/InternalLogger.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

#include <algorithm>

namespace Mirefold {
namespace {

struct SettingsCache {
    engine::Ref<InternalLoggerSetting> instance;
    // An enabled logger found no settings: said once, and log calls stop asking (each
    // failed load has the asset database warn again) until the cache is reset.
    bool missingReported = false;
};

// A local static is built on first use, so loggers can run during static initialisation too.
SettingsCache& Cache() {
    static SettingsCache cache;
    return cache;
}

}  // namespace

// Tries the load again on each call while nothing is cached; ForLogging shields log calls from
// that.
InternalLoggerSetting* InternalLoggerSetting::Instance() {
    SettingsCache& cache = Cache();
    if (!cache.instance) cache.instance = engine::Resources::Load<InternalLoggerSetting>(kResourcePath);
    return cache.instance.Get();
}

// Clears the missing flag along with the asset, so the next log call loads again and may warn
// again.
void InternalLoggerSetting::ResetInstance() { Cache() = {}; }

const InternalLoggerSetting* InternalLoggerSetting::ForLogging() {
    SettingsCache& cache = Cache();
    // Testing the instance as well lets logging resume once a direct Instance() call has
    // succeeded.
    if (cache.missingReported && !cache.instance) return nullptr;
    if (const InternalLoggerSetting* settings = Instance()) return settings;
    cache.missingReported = true;
    engine::Log::Warningf("InternalLogger", "no logger settings at resources/{}: enabled loggers stay silent",
                          kResourcePath);
    return nullptr;
}

bool InternalLogger::IsLogEnabled() const {
    // Tested first, so a disabled logger never causes a load or the warning.
    if (!enableLogger) return false;
    const InternalLoggerSetting* settings = InternalLoggerSetting::ForLogging();
    if (!settings) return false;
    const auto& tags = settings->EnabledTags;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void InternalLogger::Log(const std::string& msg) const {
    if (IsLogEnabled()) engine::Log::Info(tag, msg);
}

void InternalLogger::LogWarning(const std::string& msg) const {
    if (IsLogEnabled()) engine::Log::Warning(tag, msg);
}

void InternalLogger::LogError(const std::string& msg) const {
    if (IsLogEnabled()) engine::Log::Error(tag, msg);
}

}  // namespace Mirefold
