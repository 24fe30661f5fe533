#pragma once
/// Saving live objects back to data files (tools and tests): a tree as a template, a scene
/// as a scene file, a data asset as an asset file. Loading the saved text gives the same
/// objects, components and field values. Nested template instances are written out in
/// full (the saved file does not remember which template an object came from). Fields
/// equal to their type's defaults, and default object properties, are left out.
///
/// References that a file cannot express are problems: to objects outside the saved
/// tree, to assets made by code (no path), through two siblings of the same name. Saving
/// only reads the objects, and nothing is written while there are problems.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/data/ProjectSettings.hpp"

namespace engine {

struct SaveOptions {
    /// When given, layers with names are written by name.
    const ProjectSettings* settings = nullptr;
};

struct SavedText {
    std::string text;
    /// One line per thing that could not be written ("Robot/Body: Health.target: ...").
    std::vector<std::string> problems;
    bool Ok() const { return problems.empty(); }
};

SavedText SaveTemplate(const SceneObject& root, const SaveOptions& options = {});
SavedText SaveScene(const Scene& scene, const SaveOptions& options = {});
SavedText SaveAsset(const Asset& asset);

/// Writes the text so that the file is either the old one or the new one, never a part.
/// False, and nothing written, when the text has problems or the write fails; the reasons
/// go to `problems`, or to the log as errors when it is null.
bool WriteSaved(const SavedText& saved, const std::filesystem::path& file,
                std::vector<std::string>* problems = nullptr);

}  // namespace engine
