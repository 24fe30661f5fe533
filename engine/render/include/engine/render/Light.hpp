#pragma once
/// Light: a directional light (sun) shining along its object's forward. The renderer
/// lights with the brightest enabled one and, when it casts shadows, renders a soft
/// shadow map around the main camera. A component: its object owns it.

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Light final : public Component {
    WHIRL_TYPE(Light, Component)

public:
    static void Describe(TypeBuilder<Light>& t);

    Color color = Color::White();
    float intensity = 1.0f;
    bool shadows = true;
    /// How dark shadowed surfaces get: 0 none, 1 no direct light at all.
    float shadowStrength = 0.6f;
    /// Depth bias in shadow-map texels against acne.
    float shadowBias = 1.0f;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class RenderRegistry;
    size_t registryIndex_ = 0;
};

}  // namespace engine
