#pragma once
/// BuiltinAssets: the engine's own meshes (every PrimitiveShape), the default lit
/// material, the generated sprites and the two default fonts, each made on first use.
/// It owns them all; a world's RenderModule owns one (RenderModule::Builtins()), so they
/// live exactly as long as that world and are destroyed after its objects, never during
/// static destruction. Tools and tests that draw without a world may make their own.
/// Returned references stay valid until the BuiltinAssets is destroyed. Do not modify
/// what it hands out: every renderer of the world shares it. Main thread only.

#include <array>
#include <map>
#include <memory>
#include <tuple>

#include "engine/render/Font.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/PrimitiveShape.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class BuiltinAssets {
public:
    BuiltinAssets();
    ~BuiltinAssets();
    BuiltinAssets(const BuiltinAssets&) = delete;
    BuiltinAssets& operator=(const BuiltinAssets&) = delete;

    /// The shared mesh of a shape (shapes equal once normalised share one); null for
    /// PrimitiveType::None.
    Mesh* Primitive(const PrimitiveShape& shape);
    /// The standard-sized shape.
    Mesh& Primitive(PrimitiveType type);
    /// Plain white, opaque and lit: what renderers without a material draw with.
    Material& DefaultMaterial();
    /// Null for BuiltinSprite::None.
    Texture2D* Sprite(BuiltinSprite sprite);
    /// DejaVu Sans and DejaVu Sans Bold from the system's font folder (fonts-dejavu-core).
    Font& DefaultFont();
    Font& BoldFont();
    /// Meshes made so far (one per distinct shape).
    size_t MeshCount() const { return meshes_.size(); }

private:
    using ShapeKey = std::tuple<int, float, float, float, float, int>;
    std::map<ShapeKey, std::unique_ptr<Mesh>> meshes_;
    std::unique_ptr<Material> defaultMaterial_;
    std::array<std::unique_ptr<Texture2D>, 5> sprites_;
    std::unique_ptr<Font> regular_, bold_;
};

}  // namespace engine
