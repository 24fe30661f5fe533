#pragma once
/// RawImage: draws a texture the interface does not own over its rectangle: a texture
/// asset (`texture`, resolved by the renderer) or, when code sets one, a renderer handle
/// (a render texture; the handle wins over the asset). `uvRect` picks the part shown, in
/// texture coordinates (0,0 bottom left); moving it scrolls the texture. Without either
/// texture it draws plain `color`. The object owns the component; the texture belongs to
/// whoever made it.

#include "engine/core/Asset.hpp"
#include "engine/ui/Graphic.hpp"

#include <cstdint>

namespace engine {

class RawImage final : public Graphic {
    WHIRL_TYPE(RawImage, Graphic)

public:
    static void Describe(TypeBuilder<RawImage>& t);

    Ref<Asset> texture;
    UiRect uvRect{0, 0, 1, 1};
    /// Set by code (not saved): an opaque texture handle from the renderer; 0 for none.
    uint64_t textureHandle = 0;

    UiTexture DrawnTexture() const;
    void PopulateMesh(const UiRect& rect, const UiMeshContext& context,
                      std::vector<UiLocalQuad>& out) const override;
};

}  // namespace engine
