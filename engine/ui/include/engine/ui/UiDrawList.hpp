#pragma once
/// The interface's output for one frame, for the renderer (and for the software
/// rasteriser in UiRasterizer.hpp). The UiSystem owns the list and rebuilds it in its
/// render phase; it stays valid and unchanged until the next build. Nothing in it refers
/// to a graphics API.
///
/// Drawing: for each layer in order, draw its quads in order with straight (not
/// premultiplied) alpha blending "source over"; later quads cover earlier ones. A quad's
/// four corners go counter-clockwise from the bottom left and form the triangles 0-1-2
/// and 0-2-3; the colour multiplies the sampled texel. Quads of a clipped quad outside
/// its clip rectangle (same space as the positions) are not drawn.
///
/// Spaces: a screen layer's positions and clip rectangles are pixels with the origin at
/// the bottom left of the screen (draw with an orthographic projection of 0..width x
/// 0..height, no depth test, after the 3D view). A world layer's are canvas units in the
/// plane z = 0 of `localToWorld`, which places them in the 3D scene (draw with the camera,
/// after opaque geometry).
///
/// Textures: `UiTexture` says what a quad samples. None samples opaque white. Image names
/// one of `images` by id: CPU images the interface makes (glyph atlases, built-in sprites)
/// that the renderer uploads and re-uploads whenever `version` changes; an Alpha8 image
/// samples as white with that alpha. Handle is an opaque number the renderer handed out
/// (a render texture); Asset points at a texture asset the renderer resolves. The
/// interface never interprets either.

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/UiGeometry.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Asset;

enum class UiPixelFormat : uint8_t { Alpha8, Rgba8 };

/// A CPU image: rows bottom to top (row 0 is v = 0), tightly packed.
struct UiImage {
    uint32_t id = 0;  ///< unique in the process, never 0
    int width = 0, height = 0;
    UiPixelFormat format = UiPixelFormat::Rgba8;
    std::vector<uint8_t> pixels;
    uint64_t version = 1;  ///< grows whenever the pixels change
    int BytesPerPixel() const { return format == UiPixelFormat::Alpha8 ? 1 : 4; }
};

enum class UiTextureKind : uint8_t { None, Image, Handle, Asset };

struct UiTexture {
    UiTextureKind kind = UiTextureKind::None;
    uint32_t imageId = 0;          ///< Image
    uint64_t handle = 0;           ///< Handle
    const Asset* asset = nullptr;  ///< Asset; valid while the list is

    static UiTexture White() { return {}; }
    static UiTexture FromImage(uint32_t id) { return {UiTextureKind::Image, id, 0, nullptr}; }
    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

struct UiQuad {
    std::array<Vector2, 4> positions;  ///< bottom-left, bottom-right, top-right, top-left
    std::array<Vector2, 4> uvs;        ///< 0,0 is the bottom left of the texture
    Color color = Color::White();      ///< straight alpha, already faded by groups
    UiTexture texture;
    UiRect clip;  ///< meaningful when `clipped`
    bool clipped = false;
};

/// Consecutive quads of a layer that share texture and clip: one draw call.
struct UiDrawBatch {
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    UiTexture texture;
    UiRect clip;
    bool clipped = false;
};

enum class UiLayerSpace : uint8_t { Screen, World };

/// The quads of one root canvas.
struct UiDrawLayer {
    UiLayerSpace space = UiLayerSpace::Screen;
    Matrix4x4 localToWorld;  ///< World layers: canvas space to world space
    int sortOrder = 0;
    uint32_t firstQuad = 0, quadCount = 0;
    uint32_t firstBatch = 0, batchCount = 0;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiDrawBatch> batches;
    std::vector<UiDrawLayer> layers;  ///< in drawing order
    /// Every image a quad of this list refers to; owned by the interface module and
    /// alive at least until the next build.
    std::vector<const UiImage*> images;
    Vector2 screenSizePixels;
    uint64_t frame = 0;  ///< the world frame that built it

    const UiImage* FindImage(uint32_t id) const;
    void Clear();
};

}  // namespace engine
