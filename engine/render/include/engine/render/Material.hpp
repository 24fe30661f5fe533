#pragma once
/// Material: how a mesh surface looks under the lit forward shader — a base colour
/// (alpha used when transparent), an emission added on top of lighting, an optional
/// texture multiplied in, and a blend mode. Materials are assets: the asset database
/// owns loaded ones, code owns the ones it makes; renderers refer to them by Ref.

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

    /// A plain white opaque lit material, shared, for renderers that have none.
    static Material& Default();

    Color color = Color::White();
    /// Added after lighting, so an emissive part stays bright in shadow.
    Color emission = Color::Black();
    Ref<Texture> mainTexture;
    BlendMode blend = BlendMode::Opaque;
    /// Ignore lights and shadows; the surface shows color * texture + emission.
    bool unlit = false;
    /// Also draw back faces (thin surfaces, quads seen from behind).
    bool doubleSided = false;

    bool IsTransparent() const { return blend != BlendMode::Opaque; }
};

}  // namespace engine

WHIRL_ENUM(engine::BlendMode, {"Opaque", engine::BlendMode::Opaque},
           {"Transparent", engine::BlendMode::Transparent},
           {"Additive", engine::BlendMode::Additive})
