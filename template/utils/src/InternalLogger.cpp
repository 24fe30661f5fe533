#include "template/utils/InternalLogger.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"

#include <algorithm>

namespace Mirefold {
namespace {
engine::Ref<InternalLoggerSetting>& Cached() {
    static engine::Ref<InternalLoggerSetting> instance;
    return instance;
}
}  // namespace

InternalLoggerSetting* InternalLoggerSetting::Instance() {
    engine::Ref<InternalLoggerSetting>& cached = Cached();
    if (!cached) cached = engine::Resources::Load<InternalLoggerSetting>(kResourcePath);
    return cached.Get();
}

void InternalLoggerSetting::ResetInstance() { Cached().Reset(); }

bool InternalLogger::IsLogEnabled() const {
    if (!enableLogger) return false;
    const InternalLoggerSetting* settings = InternalLoggerSetting::Instance();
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
