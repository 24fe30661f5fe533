/*
 * Maps canvas units to output and registers the canvas with the world's UiSystem while it is
 * enabled. Screen canvases scale uniformly to pixels, by the factor of an enabled CanvasScaler or
 * by 1; world canvases use their object's transform instead. A world without a UiSystem is
 * tolerated: registration is skipped and the default screen size stands in.
 */
#include "engine/ui/Canvas.hpp"

#include "ComponentCast.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortOrder", &Canvas::sortOrder, "higher orders draw later, on top");
    t.Field("dynamicPixelsPerUnit", &Canvas::dynamicPixelsPerUnit,
            "world canvases: glyph pixels per canvas unit");
}

// Only the direct parent is examined: a canvas under a plain Transform is a root even if a
// RectTransform sits higher up.
bool Canvas::IsRootCanvas() const {
    const Transform* parent = Owner().GetTransform().Parent();
    return !parent || !ui::Find<RectTransform>(parent->Owner());
}

UiSystem* Canvas::System() const {
    return GetWorld().GetModule<UiSystem>();
}

Vector2 Canvas::ScreenSizePixels() const {
    const UiSystem* system = System();
    return system ? system->ScreenSize() : UiSystemSettings{}.screenSizePixels;
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1;
    const CanvasScaler* scaler = ui::Find<CanvasScaler>(Owner());
    return scaler && scaler->IsEnabled() ? scaler->ComputeScaleFactor(ScreenSizePixels()) : 1;
}

Matrix4x4 Canvas::CanvasToOutput() const {
    if (!IsScreenSpace()) return Owner().GetTransform().LocalToWorldMatrix();
    const float s = ScaleFactor();
    return Matrix4x4::Scale({s, s, 1});
}

float Canvas::PixelsPerUnit() const {
    // The floor keeps a zero or negative setting from giving world text a useless glyph
    // resolution.
    return IsScreenSpace() ? ScaleFactor() : Mathf::Max(dynamicPixelsPerUnit, 0.01f);
}

RectTransform* Canvas::Root() const {
    return ui::Find<RectTransform>(Owner());
}

void Canvas::OnEnabled() {
    if (UiSystem* system = System()) system->AddCanvas(*this);
}

void Canvas::OnDisabled() {
    if (UiSystem* system = System()) system->RemoveCanvas(*this);
}

}  // namespace engine
