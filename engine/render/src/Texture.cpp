/*
 * Keeps the pixels of 2D textures in memory, generates the built-in sprites and holds render
 * textures to valid sizes and depths. Each sprite is a coverage function that Generate samples
 * once per texel and stores through SetPixels as white with varying alpha. Resize, SetPixels and
 * the render texture setters call Touch() last, once the new state is complete.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {

void Texture::Describe(TypeBuilder<Texture>& t) {
    t.Field("filter", &Texture::filter);
    t.Field("wrap", &Texture::wrap);
}

// Slot goes in the high 32 bits and generation in the low ones: slot 3, generation 2 gives
// 0x300000002. The slot is widened first, because shifting a 32-bit value by 32 is undefined.
// FromHandle must split the number the same way.
uint64_t Texture::Handle() const {
    return (static_cast<uint64_t>(Id().slot) << 32) | Id().generation;
}

Texture* Texture::FromHandle(uint64_t handle) {
    const ObjectId id{static_cast<uint32_t>(handle >> 32),
                      static_cast<uint32_t>(handle & 0xFFFFFFFFu)};
    // The cast gives null when the id belongs to an object that is not a texture, so callers must
    // check the result.
    return dynamic_cast<Texture*>(Object::Find(id));
}

void Texture2D::Describe(TypeBuilder<Texture2D>& t) {
    t.Field("mipmaps", &Texture2D::mipmaps);
}

Texture2D::Texture2D(int width, int height) {
    Resize(width, height);
}

void Texture2D::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // The old picture is dropped, not scaled. From here on pixels_ holds exactly width_ * height_
    // entries, which the indexing in GetPixel and SetPixel relies on.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{0, 0, 0, 0});
    Touch();
}

Color32 Texture2D::GetPixel(int x, int y) const {
    // Reads outside give transparent black whatever the wrap mode. Rows follow one another, so (2,
    // 1) in a texture 4 wide is index 6.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
}

bool Texture2D::SetPixels(std::vector<Color32> pixels) {
    const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // A wrong count is refused whole: the old pixels stay and Touch() is not called.
    if (pixels.size() != expected) {
        Log::Errorf("render", "texture '{}': {} pixels given for a {}x{} texture", Name(),
                    pixels.size(), width_, height_);
        return false;
    }
    pixels_ = std::move(pixels);
    Touch();
    return true;
}

// ---------------------------------------------------------------------------------------
// Generated sprites: coverage computed analytically per texel so edges are smooth.

namespace {

// The function may return values outside 0 to 1; they are clamped here, so shapes can return a
// plain signed distance plus a half.
std::unique_ptr<Texture2D> Generate(int size, const std::function<float(float x, float y)>& coverage,
                                    const char* name) {
    auto texture = std::make_unique<Texture2D>(size, size);
    texture->SetIdentity(std::string("builtin/") + name, name);
    std::vector<Color32> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float a = Mathf::Clamp01(
                coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            // Colour stays white even where alpha is 0, so filtering across an edge blends in no
            // dark fringe.
            pixels[static_cast<size_t>(y * size + x)] = {
                255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))};
        }
    }
    texture->SetPixels(std::move(pixels));
    return texture;
}

}  // namespace

std::unique_ptr<Texture2D> MakeBuiltinSprite(BuiltinSprite sprite) {
    switch (sprite) {
        case BuiltinSprite::None:
            return nullptr;
        case BuiltinSprite::White:
            return Generate(4, [](float, float) { return 1.0f; }, "White");
        case BuiltinSprite::Circle:
            return Generate(
                64,
                [](float x, float y) {
                    const float d = std::hypot(x - 32.0f, y - 32.0f);
                    // Coverage is 1 at distance 31, a half at 31.5 and 0 at 32, so the rim fades
                    // out just inside the 64-texel square.
                    return 31.5f - d + 0.5f;  // one texel of anti-aliasing at the rim
                },
                "Circle");
        case BuiltinSprite::RoundedRect:
            return Generate(
                64,
                [](float x, float y) {
                    const float r = static_cast<float>(kRoundedSpriteRadius);
                    // Distance outside the inner square whose corners are the arc centres.
                    const float dx = std::max(std::abs(x - 32.0f) - (32.0f - r), 0.0f);
                    const float dy = std::max(std::abs(y - 32.0f) - (32.0f - r), 0.0f);
                    // Along a straight side the outermost texel centre is 31.5 from the middle,
                    // giving r - (r - 0.5) + 0.5 = 1. The sides are therefore solid up to the
                    // border and only the corners fade.
                    return r - std::hypot(dx, dy) + 0.5f;
                },
                "RoundedRect");
        case BuiltinSprite::SoftDot:
            return Generate(
                64,
                [](float x, float y) {
                    const float d = std::hypot(x - 32.0f, y - 32.0f) / 32.0f;
                    const float edge = Mathf::Clamp01(1.0f - d);
                    // A smoothstep falloff: an edge of 0.75 gives about 0.84 and 0.5 gives 0.5.
                    // Its slope is zero at both ends, so no ring shows at the centre or the rim.
                    return edge * edge * (3.0f - 2.0f * edge);
                },
                "SoftDot");
    }
    // Reached when the value matches no case; the caller gets null, as for None.
    return nullptr;
}

// ---------------------------------------------------------------------------------------

void RenderTexture::Describe(TypeBuilder<RenderTexture>& t) {
    // Bounded so that a typing slip in data cannot ask for gigabytes of video memory.
    t.Field("width", &RenderTexture::width_, "pixels").Range(1, 8192);
    t.Field("height", &RenderTexture::height_, "pixels").Range(1, 8192);
    // The range still lets through values such as 8, which Normalise turns into 24.
    t.Field("depthBits", &RenderTexture::depthBits_, "0, 16 or 24").Range(0, 24);
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(width), height_(height), depthBits_(depthBits) {
    Normalise();
}

void RenderTexture::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    Normalise();
    Touch();
}

void RenderTexture::SetDepthBits(int depthBits) {
    depthBits_ = depthBits;
    Normalise();
    Touch();
}

// Described fields can be filled without passing through the setters, so the limits are applied
// again here.
void RenderTexture::OnEnabled() {
    Normalise();
    Touch();
}

void RenderTexture::Normalise() {
    width_ = std::clamp(width_, 1, 8192);
    height_ = std::clamp(height_, 1, 8192);
    // 0 and 16 are kept; anything else, such as 8, 32 or -1, becomes 24.
    if (depthBits_ != 0 && depthBits_ != 16) depthBits_ = 24;
}

}  // namespace engine
