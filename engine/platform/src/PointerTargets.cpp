/*
 * Turns a pointer position into a ray through the main camera and lets the supplied cast pick the
 * object.
 */
#include "engine/platform/PointerTargets.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"

namespace engine {

void InstallPointerTargets(World& world, RayCastFunction cast) {
    Input::For(world).SetTargetFinder(
        [&world, cast = std::move(cast)](Vector2 pixels) -> SceneObject* {
            const Camera* camera = Camera::Main(world);
            if (!camera) return nullptr;
            // The default clips, 0.3 and 1000, give 999.7 metres.
            return cast(camera->ScreenPointToRay(pixels), camera->farClip - camera->nearClip);
        });
}

}  // namespace engine
