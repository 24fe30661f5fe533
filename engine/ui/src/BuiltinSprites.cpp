// Built-in sprites are generated rather than loaded so that the interface works with no
// asset files at all. They are white with an antialiased alpha edge; the Image colour
// tints them.

#include "GlyphAtlas.hpp"
#include "UiImages.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::ui {

namespace {

constexpr int kRoundedSize = 64;
constexpr float kRoundedRadius = 16;
constexpr int kCircleSize = 128;

/// Signed distance from a pixel centre to a rectangle of side `size` with round corners.
float RoundedRectDistance(float px, float py, float size, float radius) {
    const float half = size * 0.5f;
    // Folds the point into one quadrant and measures from the centre of its corner arc: for size
    // 64 and radius 16, pixel centre 0.5 gives 31.5 - 16 = 15.5.
    const float qx = std::abs(px - half) - (half - radius);
    const float qy = std::abs(py - half) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // In the corner pixel both values are 15.5, so the distance is about 21.9 - 16 = 5.9, outside.
    // Halfway along a side only one is positive: 15.5 - 16 = -0.5, inside.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

std::unique_ptr<UiImage> MakeShape(int size, float radius) {
    auto image = std::make_unique<UiImage>();
    image->id = NextImageId();
    image->width = image->height = size;
    image->format = UiPixelFormat::Rgba8;
    image->pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d =
                RoundedRectDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                    static_cast<float>(size), radius);
            // The ramp is one pixel wide and centred on the outline: distance -0.5 gives full
            // coverage, 0 gives half, 0.5 gives none.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* p = &image->pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                         static_cast<size_t>(x)) *
                                        4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return image;
}

const UiImage& RoundedRect() {
    static const std::unique_ptr<UiImage> image = MakeShape(kRoundedSize, kRoundedRadius);
    return *image;
}

const UiImage& Circle() {
    // A radius of half the size leaves no straight sides, so the shape becomes a circle.
    static const std::unique_ptr<UiImage> image =
        MakeShape(kCircleSize, static_cast<float>(kCircleSize) * 0.5f);
    return *image;
}

}  // namespace

// Ids count up from 1 and must stay distinct, because FindOwnedImage tells images apart by id
// alone.
uint32_t NextImageId() {
    static uint32_t next = 1;
    return next++;
}

const UiImage* SpriteImage(UiSprite sprite) {
    switch (sprite) {
        case UiSprite::None:
            return nullptr;
        case UiSprite::RoundedRect:
            return &RoundedRect();
        case UiSprite::Circle:
            return &Circle();
    }
    return nullptr;
}

// In image pixels. The circle's border is 64 of 128, so opposite borders meet and leave no middle
// part.
float SpriteBorder(UiSprite sprite) {
    switch (sprite) {
        case UiSprite::None:
            return 0;
        case UiSprite::RoundedRect:
            return kRoundedRadius;
        case UiSprite::Circle:
            return static_cast<float>(kCircleSize) * 0.5f;
    }
    return 0;
}

// Sprites are tried before glyph pages, and asking for a sprite's id generates its image on first
// use.
const UiImage* FindOwnedImage(uint32_t id) {
    for (UiSprite s : {UiSprite::RoundedRect, UiSprite::Circle})
        if (SpriteImage(s)->id == id) return SpriteImage(s);
    return GlyphAtlas::Shared().FindPage(id);
}

}  // namespace engine::ui
