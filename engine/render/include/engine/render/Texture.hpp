#pragma once
/// Textures: Texture is the base of everything a material or a 2D draw can sample;
/// Texture2D holds pixels made by code (generated sprites, the font atlas, images the
/// interface shows). Textures are assets: the asset database owns loaded ones, code
/// owns the ones it makes (std::make_unique) and keeps them alive while any renderer
/// refers to them (a Ref to a gone texture draws as white). Sizes are in texels.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/math/Color.hpp"

namespace engine {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture : public Asset {
    WHIRL_TYPE(Texture, Asset)

public:
    static void Describe(TypeBuilder<Texture>& t);

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// Grows whenever the content or size changes, so back ends know to upload again.
    uint64_t Version() const { return version_; }

    /// An opaque number naming this texture for code that must not include the renderer
    /// (the interface's raw images); never 0. FromHandle gives the texture back while it
    /// lives, null after.
    uint64_t Handle() const;
    static Texture* FromHandle(uint64_t handle);

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;

protected:
    Texture() = default;
    void Touch() { ++version_; }

private:
    uint64_t version_ = 1;
};

class Texture2D final : public Texture {
    WHIRL_TYPE(Texture2D, Texture)

public:
    static void Describe(TypeBuilder<Texture2D>& t);

    Texture2D() = default;
    /// Transparent black pixels; a size below 1 becomes 1.
    Texture2D(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Resize(int width, int height);

    /// Row-major from the bottom row up; x right, y up.
    Color32 GetPixel(int x, int y) const;
    /// Out-of-range writes are ignored. Call Apply() when done so the change is drawn.
    void SetPixel(int x, int y, Color32 color);
    /// Refused (logged) unless there are exactly Width() * Height() pixels.
    bool SetPixels(std::vector<Color32> pixels);
    const std::vector<Color32>& Pixels() const { return pixels_; }
    /// Publishes pixel changes to the renderer.
    void Apply() { Touch(); }

    /// Generate mipmaps on upload (for textures drawn much smaller than their size).
    bool mipmaps = false;

private:
    int width_ = 1;
    int height_ = 1;
    std::vector<Color32> pixels_ = std::vector<Color32>(1);
};

/// The engine's generated sprites, all white with the shape in alpha. BuiltinAssets keeps
/// one texture of each; DrawList names them by this kind so a list needs no textures.
enum class BuiltinSprite {
    None,
    White,        ///< 4x4 opaque white
    Circle,       ///< an anti-aliased disc on transparent, 64x64
    RoundedRect,  ///< a rounded square, 64x64, corners of kRoundedSpriteRadius texels (nine-sliced)
    SoftDot,      ///< a round dot fading to transparent at its edge (particles), 64x64
};
inline constexpr int kRoundedSpriteRadius = 24;

/// A new texture holding the sprite's pixels, owned by the caller; null for None.
std::unique_ptr<Texture2D> MakeBuiltinSprite(BuiltinSprite sprite);

}  // namespace engine

WHIRL_ENUM(engine::TextureFilter, {"Point", engine::TextureFilter::Point},
           {"Bilinear", engine::TextureFilter::Bilinear},
           {"Trilinear", engine::TextureFilter::Trilinear})
WHIRL_ENUM(engine::TextureWrap, {"Clamp", engine::TextureWrap::Clamp},
           {"Repeat", engine::TextureWrap::Repeat})
