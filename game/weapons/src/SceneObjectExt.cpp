/*
 * Sets an object's layer and, on request, recurses through all its descendants, whether active or
 * not.
 */
#include "game/weapons/SceneObjectExt.hpp"

void SceneObjectExt::SetLayer(engine::SceneObject& object, int layer, bool setChildren) {
    object.SetLayer(layer);
    if (!setChildren) return;
    for (int i = 0; i < object.ChildCount(); ++i) SetLayer(object.Child(i), layer, true);
}
