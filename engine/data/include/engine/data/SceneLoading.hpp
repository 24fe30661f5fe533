#pragma once
/// Loading scene files into a world. A scene file ("scenes/Level1.scene.json") and
/// everything it refers to are read and checked completely first; only then is the
/// world's main scene replaced (World::LoadNewMainScene: the old roots go at the end of the
/// frame) and the objects built inside one creation batch, so a bad file never leaves a
/// half-loaded scene behind. Assets it brings in stay in the database.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"

namespace engine {

class AssetDatabase;

/// `path` is under the assets folder, with or without ".scene.json". The new main scene
/// is named after the file. Null, with the world untouched, on any problem; the problems
/// go to `problems`, or to the log as errors when it is null.
Scene* LoadScene(World& world, AssetDatabase& assets, std::string_view path,
                 std::vector<std::string>* problems = nullptr);

/// Checks a scene file as LoadScene would, without a world. True when it would load.
bool CheckScene(AssetDatabase& assets, std::string_view path,
                std::vector<std::string>* problems = nullptr);

}  // namespace engine
