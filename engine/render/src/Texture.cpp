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

uint64_t Texture::Handle() const {
    return (static_cast<uint64_t>(Id().slot) << 32) | Id().generation;
}

Texture* Texture::FromHandle(uint64_t handle) {
    const ObjectId id{static_cast<uint32_t>(handle >> 32),
                      static_cast<uint32_t>(handle & 0xFFFFFFFFu)};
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
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{0, 0, 0, 0});
    Touch();
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color;
}

bool Texture2D::SetPixels(std::vector<Color32> pixels) {
    const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_);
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

Texture2D& Generate(int size, const std::function<float(float x, float y)>& coverage,
                    const char* name) {
    auto* texture = new Texture2D(size, size);  // kept for the whole run
    texture->SetIdentity(std::string("builtin/") + name, name);
    std::vector<Color32> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float a = Mathf::Clamp01(
                coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            pixels[static_cast<size_t>(y * size + x)] = {
                255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))};
        }
    }
    texture->SetPixels(std::move(pixels));
    return *texture;
}

}  // namespace

Texture2D& BuiltinTextures::White() {
    static Texture2D& texture = Generate(
        4, [](float, float) { return 1.0f; }, "White");
    return texture;
}

Texture2D& BuiltinTextures::Circle() {
    static Texture2D& texture = Generate(
        64,
        [](float x, float y) {
            const float d = std::hypot(x - 32.0f, y - 32.0f);
            return 31.5f - d + 0.5f;  // one texel of anti-aliasing at the rim
        },
        "Circle");
    return texture;
}

Texture2D& BuiltinTextures::RoundedRect() {
    static Texture2D& texture = Generate(
        64,
        [](float x, float y) {
            const float r = static_cast<float>(RoundedRectRadius());
            // Distance outside the inner square whose corners are the arc centres.
            const float dx = std::max(std::abs(x - 32.0f) - (32.0f - r), 0.0f);
            const float dy = std::max(std::abs(y - 32.0f) - (32.0f - r), 0.0f);
            return r - std::hypot(dx, dy) + 0.5f;
        },
        "RoundedRect");
    return texture;
}

Texture2D& BuiltinTextures::SoftDot() {
    static Texture2D& texture = Generate(
        64,
        [](float x, float y) {
            const float d = std::hypot(x - 32.0f, y - 32.0f) / 32.0f;
            const float edge = Mathf::Clamp01(1.0f - d);
            return edge * edge * (3.0f - 2.0f * edge);
        },
        "SoftDot");
    return texture;
}

// ---------------------------------------------------------------------------------------

void RenderTexture::Describe(TypeBuilder<RenderTexture>& t) {
    t.Field("width", &RenderTexture::width_);
    t.Field("height", &RenderTexture::height_);
    t.Field("depthBits", &RenderTexture::depthBits_, "0, 16 or 24");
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

void RenderTexture::OnEnabled() {
    Normalise();
    Touch();
}

void RenderTexture::Normalise() {
    width_ = std::max(1, width_);
    height_ = std::max(1, height_);
    if (depthBits_ != 0 && depthBits_ != 16) depthBits_ = 24;
}

}  // namespace engine
