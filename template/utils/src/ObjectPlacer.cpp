#include "template/utils/ObjectPlacer.hpp"

namespace Mirefold {

void ObjectPlacer::Describe(engine::TypeBuilder<ObjectPlacer>& t) {
    t.Field("objectTemplate", &ObjectPlacer::objectTemplate, "what is copied");
    t.Operation("UpdatePlacing", &ObjectPlacer::UpdatePlacing);
    t.Operation("Clear", &ObjectPlacer::Clear);
}

}  // namespace Mirefold
