#pragma once
// Walks the element tree of a root canvas depth first, parents before children and
// siblings in order (the drawing order), carrying what flows down the tree: geometry,
// group effects and clipping. Inactive objects, objects without a RectTransform and
// nested canvases that are disabled end their branch.

#include "ComponentCast.hpp"
#include "UiMath.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

struct ElementState {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;
    RectGeometry geometry;  // element space to canvas space
    Affine2 toOutput;       // element space to output (pixels or canvas-in-world)
    CanvasGroup::Effect group;
    bool clipped = false;
    UiRect clip;  // output space
};

class UiTreeWalker {
public:
    explicit UiTreeWalker(Canvas& canvas)
        : canvas_(canvas), canvasToOutput_(canvas.CanvasToOutput()) {}

    /// Calls visit(const ElementState&) for every element; false when the canvas has no
    /// RectTransform or is not active and enabled.
    template <typename Visit>
    bool Walk(Visit&& visit) {
        RectTransform* root = canvas_.Root();
        if (!root || !canvas_.IsActiveAndEnabled()) return false;
        ElementState state;
        // Groups above the canvas still fade and gate it.
        if (const Transform* up = canvas_.Owner().GetTransform().Parent())
            state.group = CanvasGroup::EffectOn(up->Owner());
        Descend(*root, root->ResolveAsRoot(), state, visit);
        return true;
    }

private:
    template <typename Visit>
    void Descend(RectTransform& rt, const RectGeometry& geometry, ElementState state,
                 Visit& visit) {
        SceneObject& object = rt.Owner();
        state.object = &object;
        state.rect = &rt;
        state.geometry = geometry;
        // The world layer's matrix places canvas space; quads stay in canvas space there.
        state.toOutput = Affine2::From(canvas_.IsScreenSpace() ? canvasToOutput_ * geometry.toCanvas
                                                               : geometry.toCanvas);
        for (const auto& c : object.Components()) {
            // A nested canvas switched off hides its part of the tree, as a root one does
            // (the root canvas itself is enabled, or there would be no walk).
            if (const Canvas* nested = As<Canvas>(*c); nested && !nested->IsEnabled()) return;
            if (const CanvasGroup* group = As<CanvasGroup>(*c)) group->ApplyTo(state.group);
            if (const RectMask* mask = As<RectMask>(*c); mask && mask->IsEnabled()) {
                const UiRect bounds = MappedBounds(state.toOutput, geometry.rect);
                state.clip = state.clipped ? UiRect::Intersect(state.clip, bounds) : bounds;
                state.clipped = true;
            }
        }
        visit(static_cast<const ElementState&>(state));
        for (int i = 0; i < object.ChildCount(); ++i) {
            SceneObject& child = object.Child(i);
            if (!child.IsActiveInHierarchy()) continue;
            if (RectTransform* childRect = Find<RectTransform>(child))
                Descend(*childRect, childRect->ResolveIn(geometry), state, visit);
        }
    }

    Canvas& canvas_;
    Matrix4x4 canvasToOutput_;
};

}  // namespace engine::ui
