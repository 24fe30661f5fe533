/*
 * Draws the screen-space layers of a draw list into an RGBA image on the CPU. RasterizeDrawList
 * fills the background and hands each quad to Painter, which splits it into two triangles, samples
 * the texture at each covered pixel centre and blends the result over what is there. Quads are
 * blended in list order, so later ones cover earlier ones. Positions count y from the bottom while
 * image rows are stored from the top, so both reading and writing a pixel flip the row.
 */
#include "engine/ui/UiRasterizer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Color32 UiRasterImage::At(int x, int yFromBottom) const {
    // Coordinates outside the image read as transparent black.
    if (x < 0 || x >= width || yFromBottom < 0 || yFromBottom >= height) return {0, 0, 0, 0};
    // In an image 10 wide and 4 high, x = 2 on the bottom row is in stored row 3, so its bytes
    // start at (30 + 2) * 4 = 128.
    const size_t i = (static_cast<size_t>(height - 1 - yFromBottom) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {

struct Texel {
    float r = 1, g = 1, b = 1, a = 1;
};

Texel Fetch(const UiImage& image, int x, int y) {
    // Repeats the edge texels, because bilinear sampling asks for neighbours beyond the border.
    // The image must be at least 1 by 1, since clamp needs its low bound not above its high one.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    const size_t i =
        static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
    // A one-channel image supplies only coverage; white lets the quad's colour through unchanged.
    if (image.format == UiPixelFormat::Alpha8)
        return {1, 1, 1, static_cast<float>(image.pixels[i]) / 255.0f};
    const uint8_t* p = &image.pixels[i * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Texel SampleBilinear(const UiImage& image, Vector2 uv) {
    // Texel centres lie at half positions, hence the shift. For width 4 and uv.x 0.5, fx is 1.5,
    // which mixes texels 1 and 2 equally.
    const float fx = uv.x * static_cast<float>(image.width) - 0.5f;
    const float fy = uv.y * static_cast<float>(image.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Texel a = Fetch(image, x0, y0), b = Fetch(image, x0 + 1, y0);
    const Texel c = Fetch(image, x0, y0 + 1), d = Fetch(image, x0 + 1, y0 + 1);
    const auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

Texel Sample(const UiDrawList& list, const UiTexture& texture, Vector2 uv) {
    switch (texture.kind) {
        case UiTextureKind::None:
            // The default texel is opaque white, so the quad shows its plain colour. An image id
            // that the list does not contain ends the same way.
            return {};
        case UiTextureKind::Image:
            if (const UiImage* image = list.FindImage(texture.imageId))
                return SampleBilinear(*image, uv);
            return {};
        case UiTextureKind::Handle:
        case UiTextureKind::Asset: {
            // No pixels are read for these kinds; a magenta and black checker, 8 squares per unit
            // of uv, takes their place. A uv of (0.2, 0) falls in square (1, 0), whose odd sum
            // gives magenta.
            const bool odd =
                (static_cast<int>(std::floor(uv.x * 8)) + static_cast<int>(std::floor(uv.y * 8))) &
                1;
            return odd ? Texel{1, 0, 1, 1} : Texel{0, 0, 0, 1};
        }
    }
    return {};
}

// Twice the signed area of the triangle a, b, p: positive when p is to the left of the line from a
// to b, zero on it.
float Cross(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

class Painter {
public:
    Painter(const UiDrawList& list, UiRasterImage& image) : list_(list), image_(image) {}

    void Quad(const UiQuad& q) {
        // The triangles share the diagonal from corner 0 to corner 2, so the corners must run in
        // order around the quad.
        Triangle(q, 0, 1, 2);
        Triangle(q, 0, 2, 3);
    }

private:
    void Triangle(const UiQuad& q, size_t i0, size_t i1, size_t i2) {
        const Vector2 a = q.positions[i0], b = q.positions[i1], c = q.positions[i2];
        const float area = Cross(a, b, c);
        // Skips triangles squashed to a line or point, since the weights are divided by the area.
        if (std::abs(area) < 1e-8f) return;
        float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        // Narrowing the bounds saves work; the exact clip test is still made for each pixel
        // centre, as these bounds are rounded outwards.
        if (q.clipped) {
            x0 = std::max(x0, q.clip.XMin());
            x1 = std::min(x1, q.clip.XMax());
            y0 = std::max(y0, q.clip.YMin());
            y1 = std::min(y1, q.clip.YMax());
        }
        // Limiting the range to the image keeps Blend's index inside the buffer, and a triangle
        // wholly outside leaves the loops empty.
        const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
        const int px1 = std::min(image_.width - 1, static_cast<int>(std::ceil(x1)));
        const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int py1 = std::min(image_.height - 1, static_cast<int>(std::ceil(y1)));
        for (int y = py0; y <= py1; ++y) {
            for (int x = px0; x <= px1; ++x) {
                const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                if (q.clipped && !q.clip.Contains(p)) continue;
                // Barycentric weights; the sign of the area makes either winding work.
                const float w0 = Cross(b, c, p) / area, w1 = Cross(c, a, p) / area,
                            w2 = Cross(a, b, p) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // The three weights add up to 1, so this interpolates the corner uvs linearly.
                const Vector2 uv = q.uvs[i0] * w0 + q.uvs[i1] * w1 + q.uvs[i2] * w2;
                Blend(x, y, Sample(list_, q.texture, uv), q.color);
            }
        }
    }

    void Blend(int x, int yFromBottom, const Texel& t, const Color& c) {
        const float a = std::clamp(t.a * c.a, 0.0f, 1.0f);
        if (a <= 0) return;
        const size_t i = (static_cast<size_t>(image_.height - 1 - yFromBottom) *
                              static_cast<size_t>(image_.width) +
                          static_cast<size_t>(x)) *
                         4;
        uint8_t* d = &image_.rgba[i];
        const float src[3] = {std::clamp(t.r * c.r, 0.0f, 1.0f), std::clamp(t.g * c.g, 0.0f, 1.0f),
                              std::clamp(t.b * c.b, 0.0f, 1.0f)};
        const float dstA = d[3] / 255.0f;
        // Source-over with colour not premultiplied by alpha. Red at alpha 0.5 over opaque black
        // gives alpha 1 and red 0.5, stored as 128; over a fully transparent pixel it gives alpha
        // 0.5 and keeps red at 1, because the sum is divided by outA.
        const float outA = a + dstA * (1 - a);
        for (int k = 0; k < 3; ++k) {
            const float dst = d[k] / 255.0f;
            const float value = outA > 0 ? (src[k] * a + dst * dstA * (1 - a)) / outA : 0;
            d[k] = static_cast<uint8_t>(std::lround(value * 255.0f));
        }
        d[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
    }

    const UiDrawList& list_;
    UiRasterImage& image_;
};

}  // namespace

UiRasterImage RasterizeDrawList(const UiDrawList& list, int width, int height, Color background) {
    UiRasterImage image;
    // A negative size becomes 0 and gives an image without pixels.
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    const Color32 bg = Color32::FromColor(background);
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = bg.r;
        image.rgba[i + 1] = bg.g;
        image.rgba[i + 2] = bg.b;
        image.rgba[i + 3] = bg.a;
    }
    Painter painter(list, image);
    for (const UiDrawLayer& layer : list.layers) {
        // Only screen layers are drawn; their quad positions are taken as pixels from the bottom
        // left corner.
        if (layer.space != UiLayerSpace::Screen) continue;
        for (uint32_t i = layer.firstQuad; i < layer.firstQuad + layer.quadCount; ++i)
            painter.Quad(list.quads[i]);
    }
    return image;
}

}  // namespace engine
