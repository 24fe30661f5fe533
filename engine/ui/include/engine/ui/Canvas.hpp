#pragma once
/// Canvas: the root of an interface tree. A screen canvas draws over the 3D view with its
/// root sized to the screen (in canvas units: pixels divided by the scale factor of a
/// CanvasScaler on the same object, 1 without one); a world canvas draws in the 3D scene
/// through its object's Transform, one canvas unit being one local unit of that object
/// (health bars above fighters use a small local scale). Canvases draw in ascending
/// `sortOrder`; equal orders keep the order in which they became enabled. The object
/// owns the component; the world's UiSystem keeps only references to enabled canvases.
///
/// A Canvas below another canvas's tree is laid out and drawn as part of that tree (its
/// sort order is not used); disabling it hides its part of the tree from drawing and from
/// the pointer. World canvases are drawn but do not receive the pointer.

#include "engine/core/Component.hpp"
#include "engine/math/Matrix4x4.hpp"

namespace engine {

class RectTransform;
class UiSystem;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas final : public Component {
    WHIRL_TYPE(Canvas, Component)

public:
    static void Describe(TypeBuilder<Canvas>& t);

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortOrder = 0;
    /// World canvases: pixels of glyph atlas per canvas unit when text is baked.
    float dynamicPixelsPerUnit = 1;

    bool IsScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
    /// True at the root of an element tree (the parent object has no RectTransform):
    /// such a canvas is drawn as a layer of its own.
    bool IsRootCanvas() const;
    /// Canvas units to pixels: the CanvasScaler's factor on screen canvases, else 1.
    float ScaleFactor() const;
    /// The screen in pixels, as the world's UiSystem knows it (its default without one).
    Vector2 ScreenSizePixels() const;
    /// Canvas space to output space: pixels on screen canvases, world on world canvases.
    Matrix4x4 CanvasToOutput() const;
    /// Output pixels covered by one canvas unit, for baking text sharply.
    float PixelsPerUnit() const;
    /// The RectTransform on this object, or null.
    RectTransform* Root() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    UiSystem* System() const;
};

}  // namespace engine

WHIRL_ENUM(engine::CanvasRenderMode, {"ScreenSpace", engine::CanvasRenderMode::ScreenSpace},
           {"WorldSpace", engine::CanvasRenderMode::WorldSpace})
