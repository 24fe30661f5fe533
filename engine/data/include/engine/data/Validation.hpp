#pragma once
/// Checking data files the way the game would load them: every template, data asset and
/// scene (with the templates and assets they bring in) and the project settings, with
/// OnEnabled hooks off. Behind `whirlrun validate [PATH...]`.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetDatabase.hpp"

namespace engine {

struct ValidateOptions {
    /// Importers by extension (".wav"), as the game registers them.
    std::map<std::string, AssetImporter> importers;
};

/// Checks the given files and folders (relative to the working directory or to the assets
/// folder; none: all of `assetsRoot`). One problem per line ("file:line - what"), in the
/// order found and each once; empty when every file would load.
std::vector<std::string> ValidateAssets(const std::filesystem::path& assetsRoot,
                                        const std::vector<std::filesystem::path>& paths,
                                        const TypeRegistry& types,
                                        const ValidateOptions& options = {});

/// The same over any file source; `paths` are relative to it ('/' separators).
std::vector<std::string> ValidateAssetFiles(std::unique_ptr<AssetFiles> files,
                                            const std::vector<std::string>& paths,
                                            const TypeRegistry& types,
                                            const ValidateOptions& options = {});

}  // namespace engine
