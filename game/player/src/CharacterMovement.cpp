/*
 * Moves the character by writing its position directly, in phases chosen by two flags. During the
 * run it advances along +z every frame while a drag shifts it along x within the bound. Once
 * isMovingToFightPos is set, it only slides to x = 0; after that isFighting turns the same drag
 * into steps along z and drives the run animation. Steering waits until
 * PointerRelocator::SetPointer has supplied pointer.
 */
#include "game/player/CharacterMovement.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/MathUtil.hpp"
#include "game/player/CharacterState.hpp"
#include "game/player/HumanoidController.hpp"

#include <cmath>

void CharacterMovement::Describe(engine::TypeBuilder<CharacterMovement>& t) {
    t.Field("speed", &CharacterMovement::speed, "forward running speed, units per second");
    t.Field("sensitivity", &CharacterMovement::sensitivity, "unused by steering; the views' sensitivity scales drags");
    t.Field("minDelta", &CharacterMovement::minDelta, "dead zone: smaller smoothed steps move nothing");
    t.Field("maxDelta", &CharacterMovement::maxDelta, "largest smoothed step applied in one frame");
    t.Field("bound", &CharacterMovement::bound, "half width of the track during the run");
    t.Operation("MoveToFightPos", &CharacterMovement::MoveToFightPos);
    t.Operation("Fight", &CharacterMovement::Fight);
    t.Operation("Impact", &CharacterMovement::Impact);
}

void CharacterMovement::OnStart() { characterState = Owner().GetComponent<CharacterState>(); }

void CharacterMovement::Impact() { engine::Log::Info("CharacterMovement", "player impact"); }

void CharacterMovement::OnUpdate() {
    if (isMovingToFightPos) {
        WalkToFightPos();
        return;
    }
    auto& transform = GetTransform();
    if (!isFighting) transform.SetPosition(transform.Position() + engine::Vector3{0, 0, speed * DeltaTime()});
    if (pointer) Steer();
}

void CharacterMovement::WalkToFightPos() {
    auto position = GetTransform().Position();
    float x = engine::Mathf::MoveTowards(position.x, 0, kWalkToFightSpeed * DeltaTime());
    // Clearing the flag here makes InFightPos run once per walk. The remaining hundredth is then
    // snapped to exactly 0.
    if (std::abs(x) < 0.01f) {
        isMovingToFightPos = false;
        if (characterState) characterState->InFightPos();
        isFighting = true;
        x = 0;
    }
    GetTransform().SetPosition({x, position.y, position.z});
}

void CharacterMovement::Steer() {
    const auto* input = engine::Input::Find(GetWorld());
    if (!input) return;
    if (input->GetPointerDown()) {
        // A press only records its start, so the first drag frame measures from this point and not
        // from where the last drag ended.
        prevX = pointer->LocalPosition().x;
        return;
    }
    if (input->GetPointer()) {
        const float x = pointer->LocalPosition().x;
        delta = engine::Mathf::SmoothDamp(delta, x - prevX, v, kDeltaSmoothTime, DeltaTime());
        delta = engine::Mathf::Clamp(delta, -maxDelta, maxDelta);
        if (std::abs(delta) >= minDelta) {
            auto position = GetTransform().Position();
            if (!isFighting) {
                // With a bound of 2, a character at x = 1.9 and a delta of 0.3 stops at 2.
                position.x = engine::Mathf::Clamp(position.x + delta, -bound, bound);
            } else {
                SetRun(delta >= 0 ? 1 : -1);
                position.z += delta;
            }
            GetTransform().SetPosition(position);
        } else if (isFighting) {
            SetRun(0);
        }
        // Updated inside the dead zone too, so each frame's difference covers that frame's
        // movement alone.
        prevX = x;
    } else if (input->GetPointerUp() && isFighting) {
        // No drag frame follows a release, so the run animation has to be ended here.
        SetRun(0);
    }
}

void CharacterMovement::SetRun(int run) {
    if (characterState && characterState->humanoidController) characterState->humanoidController->SetRunInteger(run);
}
