#pragma once
/// CharacterMovement: on the character's root. While enabled it runs the character
/// along +z at `speed` (units per second) and turns horizontal drags of the steering
/// marker into movement: sideways within [-bound, bound] during the run, along the
/// track in the fight. The drag step is smoothed (0.15 s), clamped to maxDelta and
/// ignored below minDelta; the smoothing state survives between drags. When the boss
/// stage begins it walks the character sideways to x = 0 and reports the arrival.

#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

class CharacterState;

class CharacterMovement : public engine::Component {
    WHIRL_TYPE(CharacterMovement, engine::Component)

public:
    static void Describe(engine::TypeBuilder<CharacterMovement>& t);

    static constexpr float kWalkToFightSpeed = 5.0f;  ///< units per second
    static constexpr float kDeltaSmoothTime = 0.15f;

    engine::Ref<engine::Transform> pointer;  ///< the steering marker; no steering while empty
    float speed = 8;                          ///< forward run, units per second
    float sensitivity = 1;                    ///< kept for the data; the views set the drag scale
    float minDelta = 0.01f;                   ///< dead zone of the smoothed step
    float maxDelta = 1;                       ///< largest step in one frame
    float bound = 4;                          ///< half width of the track
    engine::Ref<CharacterState> characterState;
    float prevX = 0;
    float delta = 0;
    float v = 0;
    bool isMovingToFightPos = false;
    bool isFighting = false;

    void MoveToFightPos() { isMovingToFightPos = true; }
    void Fight() { isFighting = true; }
    void Impact();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void WalkToFightPos();
    void Steer();
    void SetRun(int run);
};
