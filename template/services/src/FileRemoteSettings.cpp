/*
 * Serves typed settings from a JSON file in the data folder, behaving like a remote source that is
 * fetched and then answers. CompleteFetch acts on a pending request: Read parses the file into a
 * fresh map, which replaces `values_` only on success, and UpdateCompleted then reports the
 * outcome. The getters look only at `values_`, so they never touch the disk and give the caller's
 * default for a missing key or an unsuitable kind. The data folder is one setting shared by all
 * instances.
 */
#include "template/services/RemoteSettings.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/storage/DataDirectory.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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

// A value of a kind the typed reads do not know (true, null, a list, an object) is
// left out, so its reads give their defaults.
bool ToValue(const nlohmann::json& json, FileRemoteSettings::Value& out) {
    // True for signed and unsigned integers alike, hence the separate unsigned test inside.
    // 9223372036854775807 is still stored as an integer, 9223372036854775808 as a double.
    if (json.is_number_integer()) {
        // Values above the signed range are kept as floats rather than wrapped round.
        if (json.is_number_unsigned() && json.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            out = json.get<double>();
        else
            out = json.get<int64_t>();
    } else if (json.is_number()) {
        // Integers were taken by the branch above, so only numbers written with a fraction or
        // exponent, or too large for 64 bits, arrive here.
        out = json.get<double>();
    } else if (json.is_string()) {
        out = json.get<std::string>();
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Affects later reads of the file only; values already fetched stay until the next successful
// fetch.
void FileRemoteSettings::SetDataFolder(std::filesystem::path folder) { DataFolderSetting() = std::move(folder); }

std::filesystem::path FileRemoteSettings::DataFolder() {
    const std::filesystem::path& folder = DataFolderSetting();
    return folder.empty() ? engine::DefaultDataDirectory() : folder;
}

// `into` is written only once the whole file has parsed as an object, so it is untouched on any
// result but Ok. A single unsuitable entry is skipped with a warning and does not fail the read.
RemoteSettingsResponse FileRemoteSettings::Read(std::map<std::string, Value>& into) const {
    const std::filesystem::path folder = DataFolder();
    std::filesystem::path path;
    std::string error;
    switch (engine::ResolveAssetFile(folder, file_, path, error)) {
        case engine::AssetFileStatus::Ok: break;
        // The one failure that is not logged here; the caller learns of it from the response
        // alone.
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
    // The size is checked before anything is read, so an oversized file is never loaded into
    // memory. A file of exactly kMaximumFileBytes is accepted.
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
    nlohmann::json json;
    try {
        // An empty file also ends in the handler below, since empty text is not valid JSON.
        json = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        engine::Log::Errorf(kLogSource, "{} ignored: not JSON ({})", path.string(), e.what());
        return RemoteSettingsResponse::Malformed;
    }
    // Valid JSON may have another root, such as [1, 2]; iterating that would give the list's
    // indices as setting names.
    if (!json.is_object()) {
        engine::Log::Errorf(kLogSource, "{} ignored: expected an object of settings by key, found {}", path.string(),
                            json.type_name());
        return RemoteSettingsResponse::Malformed;
    }
    for (const auto& [key, value] : json.items()) {
        Value typed;
        if (ToValue(value, typed))
            into[key] = std::move(typed);
        else
            engine::Log::Warningf(kLogSource, "{}: setting '{}' skipped: expected a number or a string, found {}",
                                  path.string(), key, value.type_name());
    }
    return RemoteSettingsResponse::Ok;
}

void FileRemoteSettings::CompleteFetch() {
    if (!fetchRequested_) return;
    // Cleared before the event is raised, so a fetch requested by a handler is kept for the next
    // call.
    fetchRequested_ = false;
    std::map<std::string, Value> fetched;
    const RemoteSettingsResponse response = Read(fetched);
    const bool updated = response == RemoteSettingsResponse::Ok;
    // Compared before the move below empties `fetched`. The stored kind counts too: a setting
    // edited from 1 to 1.0 is a change.
    const bool changed = updated && fetched != values_;
    // The map is replaced, not merged, so a key removed from the file goes back to its default.
    // After a failed read the old values remain.
    if (updated) values_ = std::move(fetched);
    UpdateCompleted.Raise(updated, changed, static_cast<int>(response));
}

// Accepts both number kinds. Large integers are rounded to float precision: 16777217 reads as
// 16777216.
float FileRemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const double* d = std::get_if<double>(&it->second)) return static_cast<float>(*d);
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
