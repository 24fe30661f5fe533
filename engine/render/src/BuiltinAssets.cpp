/*
 * Creates the engine's stock meshes, material, sprites and fonts the first time they are asked for
 * and returns the stored object afterwards. The BuiltinAssets object owns them, so what it hands
 * out must not outlive it. The slots are filled without a lock.
 */
#include "engine/render/BuiltinAssets.hpp"

namespace engine {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

std::unique_ptr<Font> LoadFont(const char* name) {
    auto font = std::make_unique<Font>();
    font->SetIdentity(std::string("builtin/") + name, name);
    // A failed load still gives the caller a Font object, but one without glyphs.
    font->LoadFromFile(std::string(kFontFolder) + name + ".ttf");
    return font;
}

}  // namespace

BuiltinAssets::BuiltinAssets() = default;
BuiltinAssets::~BuiltinAssets() = default;

Mesh* BuiltinAssets::Primitive(const PrimitiveShape& given) {
    const PrimitiveShape shape = given.Normalized();
    if (shape.primitive == PrimitiveType::None) return nullptr;
    const ShapeKey key{static_cast<int>(shape.primitive), shape.size.x, shape.size.y,
                       shape.size.z, shape.cornerRadius, shape.segments};
    // Indexing inserts an empty slot for a new key. The key comes from the normalized shape, so
    // requests that normalize alike share one mesh.
    std::unique_ptr<Mesh>& slot = meshes_[key];
    if (!slot) slot = BuildPrimitiveMesh(shape);
    return slot.get();
}

Mesh& BuiltinAssets::Primitive(PrimitiveType type) {
    PrimitiveShape shape;
    // The pointer overload answers null for None, and this one has to return a reference, so None
    // becomes a cube.
    shape.primitive = type == PrimitiveType::None ? PrimitiveType::Cube : type;
    return *Primitive(shape);
}

Material& BuiltinAssets::DefaultMaterial() {
    if (!defaultMaterial_) {
        defaultMaterial_ = std::make_unique<Material>();
        defaultMaterial_->SetIdentity("builtin/Default", "Default");
    }
    return *defaultMaterial_;
}

Texture2D* BuiltinAssets::Sprite(BuiltinSprite sprite) {
    const auto index = static_cast<size_t>(sprite);
    if (sprite == BuiltinSprite::None || index >= sprites_.size()) return nullptr;
    if (!sprites_[index]) sprites_[index] = MakeBuiltinSprite(sprite);
    return sprites_[index].get();
}

Font& BuiltinAssets::DefaultFont() {
    if (!regular_) regular_ = LoadFont("DejaVuSans");
    return *regular_;
}

Font& BuiltinAssets::BoldFont() {
    if (!bold_) bold_ = LoadFont("DejaVuSans-Bold");
    return *bold_;
}

}  // namespace engine
