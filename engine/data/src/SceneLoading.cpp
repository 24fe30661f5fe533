/*
 * Compiles a scene file into a detached tree and, for loading, builds that tree into a world. Both
 * entry points share one compile step that runs between the state's BeginOperation and
 * EndOperation and hands back null on failure. Loading replaces the main scene only after that
 * step has given a tree, so a refused file leaves the current scene as it was; checking stops
 * there and touches no world.
 */
#include "engine/data/SceneLoading.hpp"

#include <fmt/format.h>

#include "DatabaseState.hpp"
#include "TemplateTree.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace engine {
namespace {

std::string SceneFile(std::string_view path) {
    if (path.ends_with(AssetDatabase::kSceneExtension)) return std::string(path);
    return fmt::format("{}{}", path, AssetDatabase::kSceneExtension);
}

std::string SceneName(std::string_view file) {
    // The file must end in the scene extension, which SceneFile ensures; "levels/Cave" plus the
    // extension gives "Cave".
    file.remove_suffix(AssetDatabase::kSceneExtension.size());
    const size_t slash = file.rfind('/');
    return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1));
}

// Compiles inside one database operation; null (problems delivered) when anything failed.
std::unique_ptr<data::TemplateTree> Compile(AssetDatabase& assets, std::string_view path,
                                            std::vector<std::string>* problems, std::string& file) {
    data::DatabaseState& state = assets.State();
    state.BeginOperation();
    file = SceneFile(path);
    std::unique_ptr<data::TemplateTree> tree;
    std::string error;
    // A view into `file`, so `file` must not change while the path is being checked.
    const std::string_view withoutExtension(file.data(),
                                            file.size() - AssetDatabase::kSceneExtension.size());
    if (!data::CheckAssetPath(withoutExtension, error))
        state.Problems().Add(file, 0, fmt::format("invalid scene path: {}", error));
    else
        tree = state.CompileSceneFile(file);
    if (!state.EndOperation(problems)) return nullptr;
    return tree;
}

}  // namespace

Scene* LoadScene(World& world, AssetDatabase& assets, std::string_view path,
                 std::vector<std::string>* problems) {
    std::string file;
    std::unique_ptr<data::TemplateTree> tree = Compile(assets, path, problems, file);
    if (!tree) return nullptr;
    Scene& scene = world.LoadNewMainScene(SceneName(file));
    data::BuildTree(world, *tree, {});
    return &scene;
}

bool CheckScene(AssetDatabase& assets, std::string_view path, std::vector<std::string>* problems) {
    std::string file;
    return Compile(assets, path, problems, file) != nullptr;
}

}  // namespace engine
