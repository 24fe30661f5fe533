/*
 * Holds what drawable UI components share: their colour and raycast fields, a setup check at
 * start, and the conversion of a rectangle into a textured quad.
 */
#include "engine/ui/Graphic.hpp"

#include "ComponentCast.hpp"
#include "SetupWarnings.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget, "catches the pointer over its rectangle");
}

void Graphic::OnStart() {
    ui::WarnIfNotLaidOut(*this);
}

RectTransform* Graphic::GetRectTransform() const {
    return ui::Find<RectTransform>(Owner());
}

UiLocalQuad UiLocalQuad::FromRect(const UiRect& rect, const UiRect& uv, Color color,
                                  UiTexture texture) {
    UiLocalQuad q;
    // Positions and uvs must list corners in the same order, or the picture twists. A 30 by 40
    // rectangle at (10, 20) gives (10, 20), (40, 20), (40, 60), (10, 60).
    q.positions = {Vector2{rect.XMin(), rect.YMin()}, Vector2{rect.XMax(), rect.YMin()},
                   Vector2{rect.XMax(), rect.YMax()}, Vector2{rect.XMin(), rect.YMax()}};
    q.uvs = {Vector2{uv.XMin(), uv.YMin()}, Vector2{uv.XMax(), uv.YMin()},
             Vector2{uv.XMax(), uv.YMax()}, Vector2{uv.XMin(), uv.YMax()}};
    q.color = color;
    q.texture = texture;
    return q;
}

}  // namespace engine
