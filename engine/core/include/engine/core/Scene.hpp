#pragma once
/// Scene: an ordered set of root objects. The world owns its scenes; a scene owns its
/// roots. The world has a main scene (replaced when a new one loads) and a scene for
/// objects that survive scene loads.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

class Scene {
public:
    const std::string& Name() const { return name_; }
    int RootCount() const { return static_cast<int>(roots_.size()); }
    SceneObject& Root(int index) const { return *roots_[static_cast<size_t>(index)]; }
    /// A root by name, or an object by path "Root/Child/Grandchild"; null if none.
    SceneObject* Find(std::string_view nameOrPath) const;
    World& GetWorld() const { return *world_; }

private:
    friend class World;
    friend class SceneObject;
    friend class Transform;
    Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

    World* world_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
