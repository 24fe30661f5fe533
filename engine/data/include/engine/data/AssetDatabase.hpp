#pragma once
/// AssetDatabase: owns every data asset of the run. It loads an asset the first time its
/// path is asked for — by code, or by a reference in another file — caches it, and keeps
/// it until the database is destroyed (which must outlive every world using its assets).
///
/// Paths are relative to the assets folder, with '/' and without extension:
/// "levels/LevelList" is levels/LevelList.asset.json, "templates/Robot" is
/// templates/Robot.template.json (an ObjectTemplate). Other kinds of file come in through
/// importers that modules register by extension (".wav" -> a sound clip asset).
///
/// A load is all or nothing: the asset and everything it refers to (references between
/// assets may form cycles) are read and checked before any of them is kept; on any problem
/// none is, and the problems are reported. Once everything of a load is in place, each new
/// asset's OnEnabled() runs, assets referred to before those referring to them.
///
/// Problems are lines "file:line - what" (see docs/data-format.md). Calls that take a
/// `problems` list put them there; with null they go to the log as errors.
/// One thread, like the rest of the engine.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/core/AssetLink.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/data/AssetFiles.hpp"
#include "engine/data/ObjectTemplate.hpp"
#include "engine/data/ProjectSettings.hpp"

namespace engine {

namespace data {
class DatabaseState;
}

/// Makes an asset from the bytes of a file; null with `error` set when it cannot.
using AssetImporter =
    std::function<std::unique_ptr<Asset>(std::string_view bytes, std::string& error)>;

class AssetDatabase final : public AssetSource {
public:
    static constexpr std::string_view kTemplateExtension = ".template.json";
    static constexpr std::string_view kAssetExtension = ".asset.json";
    static constexpr std::string_view kSceneExtension = ".scene.json";
    static constexpr std::string_view kSettingsFile = "project.settings.json";

    /// Reads files under `assetsRoot`. The registry must outlive the database.
    AssetDatabase(std::filesystem::path assetsRoot, const TypeRegistry& types,
                  ProjectSettings settings = {});
    AssetDatabase(std::unique_ptr<AssetFiles> files, const TypeRegistry& types,
                  ProjectSettings settings = {});
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    /// The asset at `path`, loaded on first use; null when it cannot be loaded.
    Asset* Load(std::string_view path, std::vector<std::string>* problems = nullptr);
    /// The same, null (reported) when the asset is not a T.
    template <typename T>
    T* Load(std::string_view path, std::vector<std::string>* problems = nullptr) {
        return static_cast<T*>(Load(path, T::StaticType(), problems));
    }
    Asset* Load(std::string_view path, const TypeDescription& type,
                std::vector<std::string>* problems = nullptr);
    const ObjectTemplate* LoadTemplate(std::string_view path,
                                       std::vector<std::string>* problems = nullptr) {
        return Load<ObjectTemplate>(path, problems);
    }

    /// An asset under assets/resources/ ("Mirefold/InternalLoggerSetting"). A missing one
    /// gives null with a warning in the log, so the caller can fall back to defaults; a
    /// broken one gives null with the problems as errors.
    template <typename T>
    T* LoadResource(std::string_view path) {
        return static_cast<T*>(LoadResource(path, T::StaticType()));
    }
    Asset* LoadResource(std::string_view path, const TypeDescription& type);

    /// An asset already loaded, or null; never reads a file.
    Asset* Find(std::string_view path) const;
    size_t LoadedCount() const;

    /// Files ending in `extension` (".wav") become assets through `importer`.
    void AddImporter(std::string extension, AssetImporter importer);
    /// Tools that only check files turn the OnEnabled calls off (on by default).
    void SetCallsOnEnabled(bool calls);

    const TypeRegistry& Types() const;
    const ProjectSettings& Settings() const;
    const AssetFiles& Files() const;

    /// AssetSource: what the links its files hold load through (Load with a type).
    Asset* LoadLinked(std::string_view path, const TypeDescription& type,
                      std::vector<std::string>* problems) override {
        return Load(path, type, problems);
    }

    /// Internal to the data module.
    data::DatabaseState& State() { return *state_; }

private:
    std::unique_ptr<data::DatabaseState> state_;
};

}  // namespace engine
