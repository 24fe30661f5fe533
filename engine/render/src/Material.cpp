/*
 * Binds field names to material members, with notes on how alpha, emission and texture act; no
 * ranges or checks are set here, so values are not limited by this description.
 */
#include "engine/render/Material.hpp"

namespace engine {

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color, "alpha is the opacity of Transparent surfaces");
    t.Field("emission", &Material::emission, "added after lighting");
    t.Field("mainTexture", &Material::mainTexture, "multiplied into the colour");
    t.Field("blend", &Material::blend);
    t.Field("unlit", &Material::unlit, "ignore lights and shadows");
    t.Field("doubleSided", &Material::doubleSided, "also draw back faces");
    t.Field("castShadows", &Material::castShadows);
    t.Field("receiveShadows", &Material::receiveShadows);
}

}  // namespace engine
