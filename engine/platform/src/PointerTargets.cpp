#include "engine/platform/PointerTargets.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"

namespace engine {

void InstallPointerTargets(World& world, RayCastFunction cast) {
    Input& input = Input::For(world);
    input.SetTargetFinder([&world, &input, cast = std::move(cast)](Vector2 pixels) -> SceneObject* {
        const Camera* camera = Camera::Main(world);
        if (!camera) return nullptr;
        for (SceneObject* hit : cast(camera->ScreenPointToRay(pixels), camera->farClip - camera->nearClip))
            if (hit && !input.IsPointerPassThrough(*hit)) return hit;
        return nullptr;
    });
}

}  // namespace engine
