#include "template/services/RemoteSettings.hpp"

#include "SettingsJsonReader.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/storage/DataDirectory.hpp"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace Mirefold {

namespace {

constexpr const char* kLogSource = "remote settings";

// A function-local static is built on first use, so the folder can be set at any point of
// start-up. Empty means that none was chosen, and DataFolder then gives the engine's default.
std::filesystem::path& DataFolderSetting() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

// Affects later reads of the file only; values already fetched stay until the next successful
// fetch.
void FileRemoteSettings::SetDataFolder(std::filesystem::path folder) { DataFolderSetting() = std::move(folder); }

std::filesystem::path FileRemoteSettings::DataFolder() {
    const std::filesystem::path& folder = DataFolderSetting();
    return folder.empty() ? engine::DefaultDataDirectory() : folder;
}

RemoteSettingsResponse FileRemoteSettings::Read(std::map<std::string, Value>& into) const {
    const std::filesystem::path folder = DataFolder();
    std::filesystem::path path;
    std::string error;
    switch (engine::ResolveAssetFile(folder, file_, path, error)) {
        case engine::AssetFileStatus::Ok: break;
        case engine::AssetFileStatus::Missing: return RemoteSettingsResponse::NotFound;
        case engine::AssetFileStatus::BadPath:
        case engine::AssetFileStatus::Outside:
            engine::Log::Errorf(kLogSource, "settings file '{}' refused: it must be a relative path inside the data folder {}",
                                file_, folder.string());
            return RemoteSettingsResponse::Refused;
        default:
            engine::Log::Errorf(kLogSource, "settings file '{}' in {} cannot be read: {}", file_, folder.string(), error);
            return RemoteSettingsResponse::Refused;
    }
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError || size > kMaximumFileBytes) {
        engine::Log::Errorf(kLogSource, "{} ignored: {}", path.string(),
                            sizeError ? sizeError.message() : fmt::format("larger than {} bytes", kMaximumFileBytes));
        return RemoteSettingsResponse::Malformed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        engine::Log::Errorf(kLogSource, "{} ignored: it could not be opened", path.string());
        return RemoteSettingsResponse::Refused;
    }
    std::stringstream text;
    text << in.rdbuf();
    SettingsJsonResult result = ReadSettingsJson(text.str());
    if (!result.error.empty()) {
        engine::Log::Errorf(kLogSource, "{} ignored: {}", path.string(), result.error);
        return RemoteSettingsResponse::Malformed;
    }
    for (const auto& skipped : result.skipped)
        engine::Log::Warningf(kLogSource, "{}: setting '{}' skipped: expected a number or a string, found {}",
                              path.string(), skipped.key, skipped.found);
    for (const auto& bad : result.outOfRange)
        engine::Log::Warningf(kLogSource, "{}: setting '{}' skipped: {} is out of the range of a number",
                              path.string(), bad.key, bad.literal);
    into = std::move(result.values);
    return RemoteSettingsResponse::Ok;
}

void FileRemoteSettings::CompleteFetch() {
    if (!fetchRequested_) return;
    fetchRequested_ = false;
    std::map<std::string, Value> fetched;
    const RemoteSettingsResponse response = Read(fetched);
    const bool updated = response == RemoteSettingsResponse::Ok;
    const bool changed = updated && fetched != values_;
    if (updated) {
        values_ = std::move(fetched);
        misfitsLogged_.clear();
    }
    UpdateCompleted.Raise(updated, changed, static_cast<int>(response));
}

float FileRemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const double* d = std::get_if<double>(&it->second)) {
        if (std::abs(*d) <= std::numeric_limits<float>::max()) return static_cast<float>(*d);
        // Read often, so said once per fetch.
        if (misfitsLogged_.insert(key).second)
            engine::Log::Warningf(kLogSource, "{}: setting '{}' = {} does not fit a float; the default {} is used", file_,
                                  key, *d, defaultValue);
        return defaultValue;
    }
    if (const int64_t* i = std::get_if<int64_t>(&it->second)) return static_cast<float>(*i);
    return defaultValue;
}

int32_t FileRemoteSettings::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int64_t* i = std::get_if<int64_t>(&it->second);
    // Only stored integers within 32 bits are returned. 2147483648 gives the default instead of
    // wrapping, and so does 3.0, which is stored as a double.
    if (!i || *i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max()) return defaultValue;
    return static_cast<int32_t>(*i);
}

std::string FileRemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Numbers are not turned into text: a setting stored as 5 gives the default here.
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}

}  // namespace Mirefold
