#include "DrawListBuilder.hpp"

#include "ComponentCast.hpp"
#include "GlyphAtlas.hpp"
#include "UiImages.hpp"
#include "UiTree.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Outline.hpp"


namespace engine::ui {

namespace {

// Builds one canvas's layer at the end of the shared list. Make a new one per canvas: the pixel
// density is read once, in the constructor.
class LayerBuilder {
public:
    LayerBuilder(Canvas& canvas, UiDrawList& out) : canvas_(canvas), out_(out) {
        context_.pixelsPerUnit = canvas.PixelsPerUnit();
    }

    void Build() {
        UiDrawLayer layer;
        layer.space = canvas_.IsScreenSpace() ? UiLayerSpace::Screen : UiLayerSpace::World;
        if (!canvas_.IsScreenSpace()) layer.localToWorld = canvas_.CanvasToOutput();
        layer.sortOrder = canvas_.sortOrder;
        // Ranges are recorded as start and count around each append. AddBatches reads the quad
        // range and firstBatch, so both must be set before it runs.
        layer.firstQuad = static_cast<uint32_t>(out_.quads.size());
        UiTreeWalker(canvas_).Walk([this](const ElementState& s) { AddElement(s); });
        layer.quadCount = static_cast<uint32_t>(out_.quads.size()) - layer.firstQuad;
        layer.firstBatch = static_cast<uint32_t>(out_.batches.size());
        AddBatches(layer);
        layer.batchCount = static_cast<uint32_t>(out_.batches.size()) - layer.firstBatch;
        out_.layers.push_back(layer);
    }

private:
    void AddElement(const ElementState& s) {
        if (s.group.alpha <= 0) return;
        const Outline* outline = nullptr;
        // The loop does not stop at a match, so with several enabled outlines the last one
        // applies, and it applies to each graphic on the object.
        for (const auto& c : s.object->Components())
            if (auto* o = As<Outline>(*c); o && o->IsEnabled()) outline = o;
        for (const auto& c : s.object->Components()) {
            const Graphic* graphic = As<Graphic>(*c);
            if (!graphic || !graphic->IsActiveAndEnabled()) continue;
            scratch_.clear();
            graphic->PopulateMesh(s.geometry.rect, context_, scratch_);
            const Color tint = graphic->Tint();
            // The outline goes first so that the graphic's own quads cover it.
            if (outline) AddOutline(s, *outline, tint);
            for (const UiLocalQuad& q : scratch_) Emit(s, q, q.color * tint, {});
        }
    }

    void AddOutline(const ElementState& s, const Outline& outline, Color tint) {
        const Vector2 d = outline.effectDistance;
        // Four diagonal copies of the mesh: a graphic of 10 quads adds 40 for its outline.
        for (Vector2 offset :
             {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}}) {
            for (const UiLocalQuad& q : scratch_) {
                Color color = outline.effectColor;
                // A quad alpha of 0.5 and a tint alpha of 0.5 leave a quarter of the outline's
                // alpha. Group alpha is applied separately in Emit, whether or not this option is
                // set.
                if (outline.useGraphicAlpha) color.a *= q.color.a * tint.a;
                Emit(s, q, color, offset);
            }
        }
    }

    void Emit(const ElementState& s, const UiLocalQuad& q, Color color, Vector2 offset) {
        color.a *= s.group.alpha;
        // Fully transparent quads are dropped here, so they cost neither a quad nor a batch break.
        if (color.a <= 0) return;
        UiQuad quad;
        for (size_t i = 0; i < 4; ++i)
            quad.positions[i] = s.toOutput.Apply(q.positions[i] + offset);
        quad.uvs = q.uvs;
        quad.color = color;
        quad.texture = q.texture;
        quad.clipped = s.clipped;
        quad.clip = s.clip;
        out_.quads.push_back(quad);
    }

    // Merges only neighbouring quads, because reordering would change what covers what: textures A
    // A B A give three batches of 2, 1 and 1 quads.
    void AddBatches(const UiDrawLayer& layer) {
        for (uint32_t i = layer.firstQuad; i < layer.firstQuad + layer.quadCount; ++i) {
            const UiQuad& q = out_.quads[i];
            // The second test stops a batch from growing across the boundary into the previous
            // canvas's layer.
            if (!out_.batches.empty() && out_.batches.size() > layer.firstBatch) {
                UiDrawBatch& last = out_.batches.back();
                const bool sameClip =
                    last.clipped == q.clipped &&
                    (!q.clipped ||
                     (last.clip.x == q.clip.x && last.clip.y == q.clip.y &&
                      last.clip.width == q.clip.width && last.clip.height == q.clip.height));
                if (last.texture == q.texture && sameClip) {
                    ++last.quadCount;
                    continue;
                }
            }
            // The first quad is an index into the whole list, not into the layer.
            out_.batches.push_back({i, 1, q.texture, q.clip, q.clipped});
        }
    }

    Canvas& canvas_;
    UiDrawList& out_;
    UiMeshContext context_;
    std::vector<UiLocalQuad> scratch_;
};

void CollectImages(UiDrawList& out) {
    for (const UiQuad& q : out.quads) {
        // Each image is listed once, however many quads use it; an id that no owned image has is
        // skipped.
        if (q.texture.kind != UiTextureKind::Image || out.FindImage(q.texture.imageId)) continue;
        if (const UiImage* image = FindOwnedImage(q.texture.imageId)) out.images.push_back(image);
    }
}

}  // namespace

void BuildDrawList(const std::vector<Canvas*>& canvases, UiDrawList& out) {
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // A full glyph atlas starts over while text is being laid out, which leaves earlier
    // quads pointing at glyphs that are gone; one more pass over a fresh atlas fixes that.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Compared after the pass: a changed generation means the atlas started over while these
        // quads were being made.
        const uint64_t generation = atlas.Generation();
        out.Clear();
        for (Canvas* canvas : canvases) LayerBuilder(*canvas, out).Build();
        if (atlas.Generation() == generation) break;
        // The second pass's list is kept even if the atlas overflowed again, and the error is
        // logged only once per run.
        if (attempt == 1) {
            static bool reported = false;
            if (!reported)
                Log::Error("ui",
                           "this frame's text needs more glyphs than the atlas holds; "
                           "some characters may draw wrongly");
            reported = true;
        }
    }
    CollectImages(out);
}

}  // namespace engine::ui
