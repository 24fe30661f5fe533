#include "engine/render/Material.hpp"

namespace engine {

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color);
    t.Field("emission", &Material::emission, "added after lighting");
    t.Field("mainTexture", &Material::mainTexture);
    t.Field("blend", &Material::blend);
    t.Field("unlit", &Material::unlit);
    t.Field("doubleSided", &Material::doubleSided);
}

Material& Material::Default() {
    static Material& material = []() -> Material& {
        auto* m = new Material();  // kept for the whole run
        m->SetIdentity("builtin/Default", "Default");
        return *m;
    }();
    return material;
}

}  // namespace engine
