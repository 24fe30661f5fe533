#pragma once
/// SceneObjectExt: helpers over scene objects that the weapons need.

#include "engine/core/SceneObject.hpp"

struct SceneObjectExt {
    /// Sets `object`'s layer (0-31); with `setChildren`, the whole hierarchy below too.
    static void SetLayer(engine::SceneObject& object, int layer, bool setChildren);
};
