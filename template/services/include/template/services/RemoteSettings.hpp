#pragma once
/// Remote settings: typed values fetched from a source outside the game's data, read
/// with a default for every key. IRemoteSettingsService is the contract; the source we
/// ship, FileRemoteSettings, reads a JSON object from a file inside the data folder.
/// Everything runs on the main thread; a fetch is asked for now and completes on a
/// later frame, when its host calls CompleteFetch.
///
/// File form (keys are case-sensitive; other kinds of value, and numbers beyond the range
/// of a double, are skipped with a warning naming file, key and value; the other keys
/// still load):
///     {"spinSpeed": 1.5, "lives": 3, "greeting": "hello"}

#include "engine/core/Event.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace Mirefold {

/// How a fetch ended, the third argument of UpdateCompleted (HTTP-like codes).
enum class RemoteSettingsResponse : int { Ok = 200, Malformed = 400, Refused = 403, NotFound = 404 };

class IRemoteSettingsService {
public:
    virtual ~IRemoteSettingsService() = default;

    /// Raised once per completed fetch with (was updated from the source, settings
    /// changed, response code). Handlers are called on the main thread.
    engine::Event<bool, bool, int> UpdateCompleted;

    /// Asks for a fetch now; several requests before it completes make one fetch.
    virtual void FetchNow() = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
};

/// Reads "<data folder>/<file>". A file that cannot be used (malformed, outside the data
/// folder) is logged and ignored: the values of the last good fetch stay, and reads of
/// keys that were never fetched give their defaults. Owned by its host; holds no engine
/// objects.
class FileRemoteSettings : public IRemoteSettingsService {
public:
    using Value = std::variant<int64_t, double, std::string>;
    /// Files larger than this are refused rather than read into memory.
    static constexpr std::uintmax_t kMaximumFileBytes = 1u << 20;

    /// The folder relative settings files live in; until set, engine::DefaultDataDirectory().
    static void SetDataFolder(std::filesystem::path folder);
    static std::filesystem::path DataFolder();

    /// `file` is relative to the data folder and may not leave it.
    explicit FileRemoteSettings(std::string file) : file_(std::move(file)) {}
    void SetFile(std::string file) { file_ = std::move(file); }
    const std::string& File() const { return file_; }

    void FetchNow() override { fetchRequested_ = true; }
    bool IsFetchRequested() const { return fetchRequested_; }
    /// Reads the file and raises UpdateCompleted when a fetch was asked for; does
    /// nothing otherwise.
    void CompleteFetch();

    bool HasKey(const std::string& key) const override { return values_.contains(key); }
    /// Integers are read as floats too; a number beyond the range of a float gives the
    /// default (with one warning per key and fetch).
    float GetFloat(const std::string& key, float defaultValue) const override;
    /// Only whole numbers that fit 32 bits; anything else gives the default.
    int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;

private:
    RemoteSettingsResponse Read(std::map<std::string, Value>& into) const;

    std::string file_;
    bool fetchRequested_ = false;
    std::map<std::string, Value> values_;
    mutable std::set<std::string> misfitsLogged_;
};

}  // namespace Mirefold
