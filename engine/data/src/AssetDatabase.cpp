#include "engine/data/AssetDatabase.hpp"

#include <fmt/format.h>

#include "DatabaseState.hpp"
#include "engine/core/Log.hpp"

namespace engine {

AssetDatabase::AssetDatabase(std::filesystem::path assetsRoot, const TypeRegistry& types,
                             ProjectSettings settings)
    : AssetDatabase(std::make_unique<DiskAssetFiles>(std::move(assetsRoot)), types,
                    std::move(settings)) {}

AssetDatabase::AssetDatabase(std::unique_ptr<AssetFiles> files, const TypeRegistry& types,
                             ProjectSettings settings)
    : state_(std::make_unique<data::DatabaseState>(std::move(files), types, std::move(settings))) {
    state_->SetLinkSource(this);
}

// Defined here because the header only forward-declares DatabaseState, and unique_ptr needs the
// complete type to delete it.
AssetDatabase::~AssetDatabase() = default;

Asset* AssetDatabase::Load(std::string_view path, std::vector<std::string>* problems) {
    return Load(path, Asset::StaticType(), problems);
}

Asset* AssetDatabase::Load(std::string_view path, const TypeDescription& type,
                           std::vector<std::string>* problems) {
    state_->BeginOperation();
    data::AssetEntry* entry = state_->Resolve(path, &type, {});
    // Taken before EndOperation so that nothing afterwards touches the entry pointer; a failed
    // Resolve leaves a default id.
    const ObjectId id = entry ? entry->asset->Id() : ObjectId{};
    if (!state_->EndOperation(problems)) return nullptr;
    // By id: OnEnabled ran in between and could, in principle, have reentered.
    return static_cast<Asset*>(Object::Find(id));
}

Asset* AssetDatabase::LoadResource(std::string_view path, const TypeDescription& type) {
    const std::string full = fmt::format("resources/{}", path);
    std::string error;
    // Only a well-formed path with neither a loaded entry nor a file counts as missing: "A/B" is
    // looked up as "resources/A/B". A malformed path or broken file goes on to Load, which logs
    // its problems as errors.
    if (data::CheckAssetPath(full, error) && !state_->Find(full) && !state_->HasFileFor(full)) {
        Log::Warningf("data", "no resource \"{}\" (no file resources/{}{} in the assets folder)",
                      path, path, kAssetExtension);
        return nullptr;
    }
    return Load(full, type, nullptr);
}

Asset* AssetDatabase::Find(std::string_view path) const {
    const data::AssetEntry* entry = state_->Find(path);
    return entry ? entry->asset.get() : nullptr;
}

size_t AssetDatabase::LoadedCount() const {
    return state_->Count();
}

void AssetDatabase::AddImporter(std::string extension, AssetImporter importer) {
    state_->AddImporter(std::move(extension), std::move(importer));
}

void AssetDatabase::SetCallsOnEnabled(bool calls) {
    state_->SetCallsOnEnabled(calls);
}
const TypeRegistry& AssetDatabase::Types() const {
    return state_->Types();
}
const ProjectSettings& AssetDatabase::Settings() const {
    return state_->Settings();
}
const AssetFiles& AssetDatabase::Files() const {
    return state_->Files();
}

}  // namespace engine
