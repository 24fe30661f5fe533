/*
 * Collects coloured, textured triangles into one vertex array and one index array, split into
 * commands that each cover a run of indices with the same texture or built-in sprite. The flat
 * shapes and text are cut to the current clip rectangle first and then moved by the current
 * transform, so clips are given in untransformed coordinates. AddQuad, AddBillboard and
 * AddTriangles take finished 3D positions and use neither. Shapes keep the order they were added
 * in, and a command is extended only while its texture and sprite stay the same.
 */
#include "engine/render/DrawList.hpp"

#include <algorithm>

#include "engine/render/Font.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
    ResetTransform();
}

void DrawList::PushClipRect(const Rect& rect) {
    // A nested clip can only shrink the area. The stack holds finished intersections, so popping
    // restores the outer clip without recomputing it.
    clips_.push_back(clips_.empty() ? rect : Rect::Intersection(clips_.back(), rect));
}

void DrawList::PopClipRect() {
    // A pop without a matching push does nothing.
    if (!clips_.empty()) clips_.pop_back();
}

void DrawList::SetTransform(const Matrix4x4& transform) {
    transform_ = transform;
    hasTransform_ = true;
}

void DrawList::ResetTransform() {
    transform_ = Matrix4x4::Identity();
    hasTransform_ = false;
}

void DrawList::SetBillboardAxes(const Vector3& right, const Vector3& up) {
    billboardRight_ = right;
    billboardUp_ = up;
}

Vector3 DrawList::Apply(float x, float y) const {
    // Flat shapes lie in the plane z = 0 of the transform.
    return hasTransform_ ? transform_.MultiplyPoint3x4({x, y, 0}) : Vector3{x, y, 0};
}

// Opens a new command or extends the last one, and returns the index of the first vertex to come.
// The caller must then append exactly the promised numbers of vertices and indices, because the
// command's index count is raised here, before they exist.
uint32_t DrawList::Reserve(const Texture* texture, BuiltinSprite sprite, uint32_t vertexCount,
                           uint32_t indexCount) {
    // A white sprite and no texture draw the same, so they share commands.
    if (sprite == BuiltinSprite::White) sprite = BuiltinSprite::None;
    // A sprite takes precedence over a texture. Clearing the unused texture keeps it from
    // splitting commands that would draw alike.
    if (sprite != BuiltinSprite::None) texture = nullptr;
    if (commands_.empty() || commands_.back().texture != texture ||
        commands_.back().sprite != sprite)
        commands_.push_back({texture, sprite, static_cast<uint32_t>(indices_.size()), 0});
    commands_.back().indexCount += indexCount;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.reserve(vertices_.size() + vertexCount);
    return base;
}

void DrawList::AddClippedQuad(Rect rect, Rect uv, Color32 color, const Texture* texture,
                              BuiltinSprite sprite) {
    if (const Rect* clip = CurrentClip()) {
        // With a rectangle from x = 0 to 100, u from 0 to 1 and a clip from 25 to 75, the quad
        // keeps x from 25 to 75 and u starts at 0.25 with a width of 0.5.
        const Rect inside = Rect::Intersection(rect, *clip);
        if (inside.IsEmpty()) return;
        // Texture coordinates shrink in proportion, so clipped sprites keep their look.
        const float u0 = uv.x + (inside.x - rect.x) / rect.width * uv.width;
        const float v0 = uv.y + (inside.y - rect.y) / rect.height * uv.height;
        uv = {u0, v0, uv.width * inside.width / rect.width,
              uv.height * inside.height / rect.height};
        rect = inside;
    } else if (rect.IsEmpty()) {
        return;
    }
    const uint32_t base = Reserve(texture, sprite, 4, 6);
    const Vector2 lo = rect.Min(), hi = rect.Max();
    vertices_.push_back({Apply(lo.x, lo.y), {uv.x, uv.y}, color});
    vertices_.push_back({Apply(lo.x, hi.y), {uv.x, uv.y + uv.height}, color});
    vertices_.push_back({Apply(hi.x, hi.y), {uv.x + uv.width, uv.y + uv.height}, color});
    vertices_.push_back({Apply(hi.x, lo.y), {uv.x + uv.width, uv.y}, color});
    // Both triangles share the diagonal from the first to the third corner and wind the same way.
    // AddQuad uses the same corner order.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList::AddQuad2D(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                         const Texture* texture) {
    // Refers to a member that is reused between calls to save allocations. Each cut writes into
    // the second buffer and swaps the contents, so this reference always sees the latest polygon.
    std::vector<ClipVertex>& polygon = clipA_;
    polygon.clear();
    for (int i = 0; i < 4; ++i) polygon.push_back({corners[i], uvs[i]});
    if (const Rect* clip = CurrentClip()) {
        // Sutherland-Hodgman against the four edges: a convex polygon stays convex.
        const Vector2 lo = clip->Min(), hi = clip->Max();
        // Keeps the part of the polygon on one side of a line. The crossing is a fraction along
        // the edge: from x = -10 to x = 30 with the limit at 0 it is 10 / 40 = 0.25. It is
        // computed only when the ends lie on different sides, so the divisor is not zero.
        auto cut = [&](auto inside, auto crossing) {
            clipB_.clear();
            for (size_t i = 0; i < polygon.size(); ++i) {
                const ClipVertex& a = polygon[i];
                const ClipVertex& b = polygon[(i + 1) % polygon.size()];
                const bool ain = inside(a.position), bin = inside(b.position);
                if (ain) clipB_.push_back(a);
                if (ain != bin) {
                    const float t = crossing(a.position, b.position);
                    // A corner lying on the edge is kept as inside already: no duplicate.
                    if ((bin && t >= 1.0f) || (ain && t <= 0.0f)) continue;
                    clipB_.push_back({Vector2::LerpUnclamped(a.position, b.position, t),
                                      Vector2::LerpUnclamped(a.uv, b.uv, t)});
                }
            }
            polygon.swap(clipB_);
        };
        cut([&](Vector2 p) { return p.x >= lo.x; },
            [&](Vector2 a, Vector2 b) { return (lo.x - a.x) / (b.x - a.x); });
        cut([&](Vector2 p) { return p.x <= hi.x; },
            [&](Vector2 a, Vector2 b) { return (hi.x - a.x) / (b.x - a.x); });
        cut([&](Vector2 p) { return p.y >= lo.y; },
            [&](Vector2 a, Vector2 b) { return (lo.y - a.y) / (b.y - a.y); });
        cut([&](Vector2 p) { return p.y <= hi.y; },
            [&](Vector2 a, Vector2 b) { return (hi.y - a.y) / (b.y - a.y); });
    }
    // Fewer than three corners enclose no area, which is what remains of a quad wholly outside the
    // clip.
    if (polygon.size() < 3) return;
    const uint32_t n = static_cast<uint32_t>(polygon.size());
    const uint32_t base = Reserve(texture, BuiltinSprite::None, n, (n - 2) * 3);
    const Color32 c = Color32::FromColor(color);
    for (const ClipVertex& v : polygon)
        vertices_.push_back({Apply(v.position.x, v.position.y), v.uv, c});
    // A fan from the first corner, which is valid because the polygon is convex. Five corners give
    // 3 triangles and 9 indices, matching the count reserved above.
    for (uint32_t i = 1; i + 1 < n; ++i)
        indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

void DrawList::AddRect(const Rect& rect, Color color, const Texture* texture, const Rect& uv) {
    AddClippedQuad(rect, uv, Color32::FromColor(color), texture);
}

void DrawList::AddRoundedRect(const Rect& rect, float radius, Color color) {
    // Opposite corners must not overlap: a 100 by 20 rectangle asked for radius 30 gets 10.
    radius = std::min({radius, rect.width * 0.5f, rect.height * 0.5f});
    if (radius <= 0) {
        AddRect(rect, color);
        return;
    }
    const float corner = static_cast<float>(kRoundedSpriteRadius) / 64.0f;
    const float xs[4] = {rect.x, rect.x + radius, rect.x + rect.width - radius,
                         rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + radius, rect.y + rect.height - radius,
                         rect.y + rect.height};
    const float us[4] = {0, corner, 1 - corner, 1};
    const Color32 c = Color32::FromColor(color);
    // Nine patches: the four corners keep their shape, while the edges stretch along one axis and
    // the middle along both. Each patch is clipped separately.
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            AddClippedQuad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                           {us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]}, c, nullptr,
                           BuiltinSprite::RoundedRect);
        }
    }
}

void DrawList::AddCircle(Vector2 center, float radius, Color color) {
    AddClippedQuad({center.x - radius, center.y - radius, radius * 2, radius * 2}, {0, 0, 1, 1},
                   Color32::FromColor(color), nullptr, BuiltinSprite::Circle);
}

// The origin is the left end of the baseline, and the result is how far the pen moved.
// Font::MeasureWidth repeats the same steps, so a change to the spacing here belongs there too.
float DrawList::AddText(const Font& font, std::string_view utf8, Vector2 origin, float pixelSize,
                        Color color) {
    if (!font.IsLoaded() || pixelSize <= 0) return 0;
    // Glyph sizes are stored in baked pixels: text of size 24 from a font baked at 48 is scaled by
    // 0.5.
    const float scale = pixelSize / font.BakedPixelHeight();
    const Color32 c = Color32::FromColor(color);
    float pen = origin.x;
    uint32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        // This moves i forward, so skipping a character without a glyph still makes progress.
        const uint32_t cp = Font::NextCodepoint(utf8, i);
        const Font::Glyph* g = font.FindGlyph(cp);
        if (!g) continue;
        if (previous) pen += font.Kerning(previous, cp, pixelSize);
        previous = cp;
        // A space has an advance but no picture, so it moves the pen without adding a quad.
        if (g->quad.width > 0 && g->quad.height > 0) {
            AddClippedQuad({pen + g->quad.x * scale, origin.y + g->quad.y * scale,
                            g->quad.width * scale, g->quad.height * scale},
                           g->uv, c, &font.Atlas());
        }
        pen += g->advance * scale;
    }
    return pen - origin.x;
}

void DrawList::AddQuad(const Vector3 (&corners)[4], Color color, const Texture* texture,
                       const Rect& uv) {
    const uint32_t base = Reserve(texture, BuiltinSprite::None, 4, 6);
    const Color32 c = Color32::FromColor(color);
    vertices_.push_back({corners[0], {uv.x, uv.y}, c});
    vertices_.push_back({corners[1], {uv.x, uv.y + uv.height}, c});
    vertices_.push_back({corners[2], {uv.x + uv.width, uv.y + uv.height}, c});
    vertices_.push_back({corners[3], {uv.x + uv.width, uv.y}, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawList::AddBillboard(const Vector3& center, Vector2 size, Color color,
                            const Texture* texture, const Rect& uv) {
    // The axes come from SetBillboardAxes, which must have been given the current camera's
    // directions for the quad to face it.
    const Vector3 r = billboardRight_ * (size.x * 0.5f), u = billboardUp_ * (size.y * 0.5f);
    const Vector3 corners[4] = {center - r - u, center - r + u, center + r + u, center + r - u};
    AddQuad(corners, color, texture, uv);
}

void DrawList::AddTriangles(std::span<const DrawVertex> vertices, std::span<const uint32_t> indices,
                            const Texture* texture) {
    const uint32_t base = Reserve(texture, BuiltinSprite::None,
                                  static_cast<uint32_t>(vertices.size()),
                                  static_cast<uint32_t>(indices.size()));
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // The given indices count from the start of the given vertices, so they are shifted to where
    // those land in the shared array.
    for (uint32_t i : indices) indices_.push_back(base + i);
}

}  // namespace engine
