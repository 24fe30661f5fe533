#pragma once
/// Resources by path: data assets that code loads by a fixed path (the logger settings
/// at "Mirefold/InternalLoggerSetting", for example) rather than through a field. The
/// asset database installs itself as the provider at start-up; until one is installed,
/// or when nothing is stored at the path, Load returns null and callers use defaults.
/// Returned assets are owned by the provider and live for the whole run.

#include "engine/core/Asset.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    /// Finds the asset at `path` whose type is `type` or derives from it, or null.
    using Provider = std::function<Asset*(std::string_view path, const TypeDescription& type)>;

    static void SetProvider(Provider provider);
    static bool HasProvider();
    static Asset* Load(std::string_view path, const TypeDescription& type);
    template <typename T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(Load(path, T::StaticType()));
    }
};

/// What became of a path under the assets folder (see ResolveAssetFile).
enum class AssetFileStatus { Ok, BadPath, Missing, Folder, LinkLoop, Outside, Failed };

/// The one rule for every file the engine opens under the assets folder (data files,
/// sounds, fonts, textures named in data): `relative` must be a plain relative path with
/// no ".." part, and the file it leads to — after following every symbolic link — must
/// be a regular file inside `root`. Data must not make the game read other files on the
/// machine. On success `out` is the resolved path to open; otherwise `error` says what
/// the path is ("no such file", "a folder, not a file", "a symbolic link loop", "leads to
/// /elsewhere/x.wav, outside the assets folder assets").
AssetFileStatus ResolveAssetFile(const std::filesystem::path& root, std::string_view relative,
                                 std::filesystem::path& out, std::string& error);

}  // namespace engine
