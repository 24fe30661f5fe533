#pragma once
/// Material: how a mesh surface looks under the lit forward shader — a base colour
/// (alpha used when transparent), an emission added on top of lighting, an optional
/// texture multiplied in, a blend mode and whether it casts and receives shadows.
/// Materials are assets (`*.asset.json` of type "Material"): the asset database owns
/// loaded ones, code owns the ones it makes; renderers refer to them by Ref. The default
/// material belongs to the world's BuiltinAssets.

#include "engine/core/Asset.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

enum class BlendMode {
    Opaque,       ///< depth-written, drawn front to back in batches
    Transparent,  ///< alpha-blended by color.a, drawn back to front after opaque ones
    Additive,     ///< added onto what is behind (glows), back to front
};

class Material final : public Asset {
    WHIRL_TYPE(Material, Asset)

public:
    static void Describe(TypeBuilder<Material>& t);

    Material() = default;
    explicit Material(Color baseColor, BlendMode mode = BlendMode::Opaque)
        : color(baseColor), blend(mode) {}

    Color color = Color::White();
    /// Added after lighting, so an emissive part stays bright in shadow.
    Color emission = Color::Black();
    Ref<Texture> mainTexture;
    BlendMode blend = BlendMode::Opaque;
    /// Ignore lights and shadows; the surface shows color * texture + emission.
    bool unlit = false;
    /// Also draw back faces (thin surfaces, quads seen from behind).
    bool doubleSided = false;
    /// Both combine with the renderer's own flags: a shadow needs both to agree.
    /// Additive surfaces never cast one.
    bool castShadows = true;
    bool receiveShadows = true;

    bool IsTransparent() const { return blend != BlendMode::Opaque; }
};

}  // namespace engine

WHIRL_ENUM(engine::BlendMode, {"Opaque", engine::BlendMode::Opaque},
           {"Transparent", engine::BlendMode::Transparent},
           {"Additive", engine::BlendMode::Additive})
