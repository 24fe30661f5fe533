/*
 * Describes a placer's settings and operations to the engine and places the copies at start if
 * placeOnStart is set; otherwise nothing is placed until UpdatePlacing is called.
 */
#include "template/utils/ObjectPlacer.hpp"

namespace Mirefold {

void ObjectPlacer::Describe(engine::TypeBuilder<ObjectPlacer>& t) {
    t.Field("objectTemplate", &ObjectPlacer::objectTemplate, "what is copied");
    t.Field("placeOnStart", &ObjectPlacer::placeOnStart, "place the copies when the object starts");
    t.Operation("UpdatePlacing", &ObjectPlacer::UpdatePlacing);
    t.Operation("Clear", &ObjectPlacer::Clear);
}

void ObjectPlacer::OnStart() {
    if (placeOnStart) UpdatePlacing();
}

}  // namespace Mirefold
