#pragma once
/// A small scene that shows the renderer: a lit floor under a gradient sky, spinning
/// and orbiting primitives with trails, a looping particle burst, a line ring and an
/// overlay caption. For `whirlrun --demo` and for screenshot checks.

#include "engine/core/Component.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

/// Turns its object and carries it around a circle in the xz plane.
class DemoSpinner final : public Component {
    WHIRL_TYPE(DemoSpinner, Component)

public:
    static void Describe(TypeBuilder<DemoSpinner>& t);

    Vector3 spinDegreesPerSecond{0, 90, 0};
    Vector3 orbitCenter;
    float orbitRadius = 0;  ///< metres; 0 stays in place
    float orbitSpeed = 1;   ///< radians per second
    float orbitPhase = 0;   ///< radians
    float bobHeight = 0;    ///< metres up and down
    float height = 0.5f;    ///< metres above the orbit centre

protected:
    void OnUpdate() override;
};

/// Builds the demo into the world's main scene and returns its camera's object.
SceneObject& BuildRenderDemoScene(World& world);

}  // namespace engine
