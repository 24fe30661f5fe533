/*
 * Validates asset files by loading them through an AssetDatabase and collecting the problem lines
 * this produces. ValidateAssets maps paths typed by the user to paths under the assets folder,
 * hands them to ValidateAssetFiles, and puts the typed names back into the lines returned.
 * ValidateAssetFiles reads the project settings first, because the database is built from them,
 * then lists the files and passes them one by one to CheckFile, which picks a loader by the kind
 * of file. Loaded results are ignored; the vector of problems is the whole outcome.
 */
#include "engine/data/Validation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "DatabaseState.hpp"
#include "engine/data/SceneLoading.hpp"

namespace engine {
namespace {

using data::FileKind;

// Only the length of the suffix is used, so the caller must already know that the file ends with
// it: "a/b.png" without ".png" is "a/b".
std::string WithoutSuffix(const std::string& file, std::string_view suffix) {
    return file.substr(0, file.size() - suffix.size());
}

void CheckFile(AssetDatabase& db, const std::string& file, const ValidateOptions& options,
               std::vector<std::string>& problems) {
    switch (data::KindOfFile(file)) {
        case FileKind::Template:
            db.Load(WithoutSuffix(file, AssetDatabase::kTemplateExtension),
                    ObjectTemplate::StaticType(), &problems);
            return;
        case FileKind::DataAsset:
            db.Load(WithoutSuffix(file, AssetDatabase::kAssetExtension), Asset::StaticType(),
                    &problems);
            return;
        case FileKind::Scene:
            CheckScene(db, file, &problems);
            return;
        case FileKind::Settings: {
            std::string text, error;
            if (db.Files().Read(file, data::JsonLimits{}.maxBytes, text, error) !=
                AssetReadStatus::Ok) {
                problems.push_back(fmt::format("{} - {}", file, error));
                return;
            }
            // Parsed into a throwaway object, because only the problems matter and the settings of
            // the running database must stay as they are.
            ProjectSettings ignored;
            ParseProjectSettings(text, file, ignored, &problems);
            return;
        }
        case FileKind::Imported:
        case FileKind::Other:
            break;
    }
    // The first extension that matches decides, in the order the options hold them. A file whose
    // whole name is just the extension is not matched, since nothing would be left to load.
    for (const auto& [extension, importer] : options.importers) {
        if (file.size() > extension.size() && file.ends_with(extension)) {
            db.Load(WithoutSuffix(file, extension), Asset::StaticType(), &problems);
            return;
        }
    }
    // Other files without an importer are passed over silently, but a .json file that gets this
    // far is reported, as its name fits none of the expected endings.
    if (file.ends_with(".json"))
        problems.push_back(
            fmt::format("{} - not a kind of data file the game reads (expected .scene.json, "
                        ".template.json, .asset.json or project.settings.json)",
                        file));
}

// Keeps the first of equal lines and the order, so a, b, a becomes a, b. The set stores its own
// copy, which is why the line can be moved afterwards.
std::vector<std::string> Unique(std::vector<std::string> lines) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    for (std::string& line : lines)
        if (seen.insert(line).second) out.push_back(std::move(line));
    return out;
}

}  // namespace

std::vector<std::string> ValidateAssetFiles(std::unique_ptr<AssetFiles> files,
                                            const std::vector<std::string>& paths,
                                            const TypeRegistry& types,
                                            const ValidateOptions& options) {
    std::vector<std::string> problems;
    ProjectSettings settings;
    const std::string settingsFile(AssetDatabase::kSettingsFile);
    // A missing settings file is not a problem; the default settings are then used.
    if (files->Exists(settingsFile)) {
        std::string text, error;
        if (files->Read(settingsFile, data::JsonLimits{}.maxBytes, text, error) ==
            AssetReadStatus::Ok)
            ParseProjectSettings(text, settingsFile, settings, &problems);
        else
            problems.push_back(fmt::format("{} - {}", settingsFile, error));
    }
    std::vector<std::string> listed;
    // No paths at all means the single path "", which stands for the whole assets folder. Each
    // path is a copy because its trailing slashes are cut off before listing.
    for (std::string path : paths.empty() ? std::vector<std::string>{""} : paths) {
        while (path.ends_with('/')) path.pop_back();
        std::vector<std::string> found = files->List(path);
        if (found.empty() && !path.empty())
            problems.push_back(fmt::format("{} - no such file or folder", path));
        listed.insert(listed.end(), found.begin(), found.end());
    }
    // Ownership of the files passes to the database here, so reading the settings and listing must
    // be finished before this line.
    AssetDatabase db(std::move(files), types, settings);
    db.SetCallsOnEnabled(false);
    // Importers are registered before the first load, since a scene or template may refer to an
    // imported asset before that asset's own turn comes.
    for (const auto& [extension, importer] : options.importers) db.AddImporter(extension, importer);
    std::unordered_set<std::string> checked;
    for (const std::string& file : listed) {
        // Overlapping paths, such as a folder and a file in it, list the same file twice; it is
        // checked once.
        if (!checked.insert(file).second) continue;
        // The settings were read above, with the database made from them.
        if (file == settingsFile) continue;
        CheckFile(db, file, options, problems);
    }
    return Unique(std::move(problems));
}

namespace {

// Looks only at the first component, so the path must already be normalized: "../x" is outside,
// "..x/y" is inside. An empty path means that no relative path could be formed, and counts as
// outside.
bool Inside(const std::filesystem::path& relative) {
    return !relative.empty() && *relative.begin() != "..";
}

// The path under the assets folder that a typed path names, or an error in the typed
// words. A path that stays inside by its name keeps that name, so that a link in it is
// judged by the same rule as when the game reads it.
std::optional<std::string> UnderRoot(const std::filesystem::path& typed,
                                     const std::filesystem::path& typedRoot,
                                     const std::filesystem::path& realRoot,
                                     std::vector<std::string>& problems) {
    std::error_code ec;
    // The status is taken without following links, so a link with a missing target still counts as
    // present and gets its own message later. A path that exists as typed wins over one of the
    // same name under the assets folder.
    const bool here = std::filesystem::exists(std::filesystem::symlink_status(typed, ec));
    const std::filesystem::path full = typed.is_absolute() || here ? typed : typedRoot / typed;
    if (!std::filesystem::exists(std::filesystem::symlink_status(full, ec))) {
        problems.push_back(fmt::format("{} - no such file or folder", typed.string()));
        return std::nullopt;
    }
    // Both sides are made absolute and normalized by text alone, so links keep their names.
    std::filesystem::path byName =
        std::filesystem::absolute(full, ec).lexically_normal().lexically_relative(
            std::filesystem::absolute(typedRoot, ec).lexically_normal());
    // AsTyped expects a '/' right after this name in longer paths, so the name must not end in one
    // itself.
    if (!byName.empty() && !byName.has_filename()) byName = byName.parent_path();  // "dir/"
    if (Inside(byName)) return byName == "." ? std::string() : byName.generic_string();
    // By name the path leads outside, but it may still reach the folder through a link, so the
    // real locations are compared instead.
    const std::filesystem::path real = std::filesystem::canonical(full, ec);
    // The entry itself was found above, so a failure here comes from following links: either a
    // loop or, as the message assumes, a missing target.
    if (ec) {
        problems.push_back(fmt::format("{} - {}", typed.string(),
                                       ec == std::errc::too_many_symbolic_link_levels
                                           ? "a symbolic link loop"
                                           : "a symbolic link to a file that does not exist"));
        return std::nullopt;
    }
    const std::filesystem::path inside = real.lexically_relative(realRoot);
    if (!Inside(inside)) {
        problems.push_back(fmt::format("{} - not inside the assets folder {} (checked against {})",
                                       typed.string(), typedRoot.string(), realRoot.string()));
        return std::nullopt;
    }
    return inside == "." ? std::string() : inside.generic_string();
}

struct TypedPath {
    std::string relative;  ///< under the assets folder; "" is the whole folder
    std::string typed;     ///< as given on the command line
};

// Problem lines name files under the assets folder; a file given on the command line, or
// found in a folder given there, is named the way it was typed.
std::string AsTyped(const std::string& line, const std::vector<TypedPath>& typed) {
    // The file name ends at the first ':' or " - ", whichever comes first. A separator that is not
    // found gives the largest size, so the other one wins, and with neither the whole line is
    // taken.
    const size_t end = std::min(line.find(':'), line.find(" - "));
    const std::string_view file = std::string_view(line).substr(0, end);
    for (const TypedPath& t : typed) {
        if (t.relative.empty() || t.relative == t.typed) continue;
        const bool same = file == t.relative;
        // The '/' must follow directly, so that "lev" does not match "levels/a.json".
        const bool below = file.size() > t.relative.size() && file.starts_with(t.relative) &&
                           file[t.relative.size()] == '/';
        if (!same && !below) continue;
        std::string base = t.typed;
        while (base.size() > 1 && base.ends_with('/')) base.pop_back();
        // Replaces just the leading part: with "assets/levels/" typed for "levels", the line
        // "levels/a.json - x" becomes "assets/levels/a.json - x".
        return base + line.substr(t.relative.size());
    }
    return line;
}

}  // namespace

std::vector<std::string> ValidateAssets(const std::filesystem::path& assetsRoot,
                                        const std::vector<std::filesystem::path>& paths,
                                        const TypeRegistry& types, const ValidateOptions& options) {
    std::vector<std::string> problems;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(assetsRoot, ec);
    if (ec || !std::filesystem::is_directory(root, ec))
        return {fmt::format("{} - the assets folder does not exist", assetsRoot.string())};
    std::vector<std::string> relative;
    std::vector<TypedPath> typed;
    // A path that is rejected adds its problem and the remaining paths are still checked.
    for (const std::filesystem::path& p : paths)
        if (std::optional<std::string> inside = UnderRoot(p, assetsRoot, root, problems)) {
            // Stored as a copy, because the next statement moves the string away.
            typed.push_back({*inside, p.string()});
            relative.push_back(std::move(*inside));
        }
    // If all the given paths were rejected it must stop here, since an empty list would make
    // ValidateAssetFiles check the whole folder.
    if (!paths.empty() && relative.empty()) return problems;
    // Longer paths first, so a file given inside a folder given is named as typed itself.
    std::sort(typed.begin(), typed.end(), [](const TypedPath& a, const TypedPath& b) {
        return a.relative.size() > b.relative.size();
    });
    for (std::string& line :
         ValidateAssetFiles(std::make_unique<DiskAssetFiles>(assetsRoot), relative, types, options))
        problems.push_back(AsTyped(line, typed));
    return problems;
}

}  // namespace engine
