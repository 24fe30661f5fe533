#pragma once
/// FightingCam: on the fighting view, which starts disabled; FollowFighters switches it
/// on. It keeps the view halfway between the character and the boss along the track,
/// at its starting x and y while they are maxDistance or more apart, moving by up to
/// maxCamMovement as they close in (0.25 s smooth-damp). It never rotates the view.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector2.hpp"

class FightingCam : public engine::Component {
    WHIRL_TYPE(FightingCam, engine::Component)

public:
    static void Describe(engine::TypeBuilder<FightingCam>& t);

    static constexpr float kSmoothTime = 0.25f;

    engine::Ref<engine::Transform> character;
    engine::Ref<engine::Transform> boss;
    float maxDistance = 10;          ///< world units
    engine::Vector2 maxCamMovement;  ///< x/y offset when the fighters meet
    engine::Vector2 startXY;         ///< captured before the first enabled frame
    engine::Vector3 v3;              ///< smoothing velocity

    void FollowFighters() { SetEnabled(true); }

protected:
    void OnStart() override;
    void OnAfterUpdate() override;
};
