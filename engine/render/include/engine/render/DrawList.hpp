#pragma once
/// DrawList: textured, coloured triangles for 2D overlays (interface, debug text) and
/// world-space quads (health bars, world-space canvases). Rect adds are clipped on the
/// CPU to the current clip rectangle, so a list never needs scissor state; free-form
/// quads and triangles are not clipped. A list owns its vertices; the textures it
/// names must stay alive until it is drawn (the renderer draws it within the frame).
///
/// Coordinates: in the overlay stage, screen pixels with the origin at the bottom left;
/// in the world stage, metres in world space. 2D adds go through the list's transform
/// (identity unless set), which maps (x, y) to (x, y, 0) first.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Rect.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class Font;

struct DrawVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};

/// Consecutive indices drawn with one texture.
struct DrawCommand {
    const Texture* texture = nullptr;  ///< null: plain white (or `sprite`)
    /// A built-in sprite drawn instead of `texture` (the renderer owns those).
    BuiltinSprite sprite = BuiltinSprite::None;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList {
public:
    void Clear();
    bool IsEmpty() const { return indices_.empty(); }

    /// Later adds are clipped to `rect` intersected with the current clip (list space,
    /// before the transform).
    void PushClipRect(const Rect& rect);
    void PopClipRect();
    /// Nothing clips while the stack is empty.
    const Rect* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

    /// Applied to every later 2D add (e.g. a world-space canvas's pose and scale).
    void SetTransform(const Matrix4x4& transform);
    void ResetTransform();

    // 2D (clipped).
    void AddRect(const Rect& rect, Color color, const Texture* texture = nullptr,
                 const Rect& uv = {0, 0, 1, 1});
    /// Nine-sliced from the built-in rounded sprite; radius in list units.
    void AddRoundedRect(const Rect& rect, float radius, Color color);
    void AddCircle(Vector2 center, float radius, Color color);
    /// Any four corners (convex, in order around), each with its texture coordinate;
    /// clipped exactly to the clip rectangle, rotated or not.
    void AddQuad2D(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color,
                   const Texture* texture = nullptr);
    /// One line of text with its baseline starting at `origin`. Returns the advance.
    float AddText(const Font& font, std::string_view utf8, Vector2 origin, float pixelSize,
                  Color color);

    // Free-form (not clipped; corners as given, not transformed).
    /// Corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vector3 (&corners)[4], Color color, const Texture* texture = nullptr,
                 const Rect& uv = {0, 0, 1, 1});
    /// A quad facing the camera of the world stage (see SetBillboardAxes), centred on
    /// `center`, `size` metres wide and high.
    void AddBillboard(const Vector3& center, Vector2 size, Color color,
                      const Texture* texture = nullptr, const Rect& uv = {0, 0, 1, 1});
    /// Indices refer to `vertices` (offset automatically).
    void AddTriangles(std::span<const DrawVertex> vertices, std::span<const uint32_t> indices,
                      const Texture* texture = nullptr);

    /// The camera's right and up in world space, for billboards; the renderer sets them
    /// before calling world-stage painters.
    void SetBillboardAxes(const Vector3& right, const Vector3& up);

    const std::vector<DrawVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<DrawCommand>& Commands() const { return commands_; }

private:
    void AddClippedQuad(Rect rect, Rect uv, Color32 color, const Texture* texture,
                        BuiltinSprite sprite = BuiltinSprite::None);
    struct ClipVertex {
        Vector2 position, uv;
    };
    std::vector<ClipVertex> clipA_, clipB_;
    uint32_t Reserve(const Texture* texture, BuiltinSprite sprite, uint32_t vertexCount,
                     uint32_t indexCount);
    Vector3 Apply(float x, float y) const;

    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<Rect> clips_;
    Matrix4x4 transform_;
    bool hasTransform_ = false;
    Vector3 billboardRight_ = Vector3::Right();
    Vector3 billboardUp_ = Vector3::Up();
};

}  // namespace engine
