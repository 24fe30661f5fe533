#pragma once
/// The data folder of a run that is not a player's (a bot, a replay, a screenshot, a chosen
/// level): a fresh folder under the system's temporary folder, made by the constructor and
/// removed with everything in it by the destructor. Keep it alive longer than any store or
/// outbox opened in it.

#include <filesystem>
#include <string>

namespace app {

class TemporaryDataDir {
public:
    TemporaryDataDir();
    ~TemporaryDataDir();
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;

    /// Empty when no folder could be made (`Error` says why).
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace app
