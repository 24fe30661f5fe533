#include "game/weapons/WeaponSample.hpp"

#include "engine/core/SceneObject.hpp"

void WeaponSample::Describe(engine::TypeBuilder<WeaponSample>& t) {
    t.Field("weapon", &WeaponSample::weapon, "holder model showing this rig's weapon type").Required();
    t.Field("targetTexture", &WeaponSample::targetTexture, "texture the rig's camera renders into");
    t.Field("cam", &WeaponSample::cam, "the rig's camera");
}

int WeaponSample::WeaponIndex() const {
    if (!weapon) return 0;
    // Each child's own active flag is tested: with children 0 and 1 off and 2 on, the result is 2.
    for (int i = 0; i < weapon->ChildCount(); ++i)
        if (weapon->Child(i).Owner().IsActiveSelf()) return i;
    // Callers cannot tell this fallback from a rig that really shows child 0.
    return 0;
}

void WeaponSample::OnUpdate() {
    if (targetTexture && cam) cam->targetTexture = targetTexture;
}
