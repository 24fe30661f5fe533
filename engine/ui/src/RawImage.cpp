/*
 * Emits a single quad that covers the element's rectangle with the uvRect part of a texture.
 */
#include "engine/ui/RawImage.hpp"

namespace engine {

void RawImage::Describe(TypeBuilder<RawImage>& t) {
    t.Field("texture", &RawImage::texture, "texture asset the renderer resolves");
    t.Field("uvRect", &RawImage::uvRect, "part of the texture shown, 0..1");
}

UiTexture RawImage::DrawnTexture() const {
    UiTexture tex;
    // A nonzero handle wins over the asset. With neither, the default texture value is returned
    // and the quad is still emitted.
    if (textureHandle != 0) {
        tex.kind = UiTextureKind::Handle;
        tex.handle = textureHandle;
    } else if (const Asset* asset = texture.Get()) {
        tex.kind = UiTextureKind::Asset;
        tex.asset = asset;
    }
    return tex;
}

void RawImage::PopulateMesh(const UiRect& rect, const UiMeshContext&,
                            std::vector<UiLocalQuad>& out) const {
    out.push_back(UiLocalQuad::FromRect(rect, uvRect, color, DrawnTexture()));
}

}  // namespace engine
