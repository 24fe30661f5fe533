#pragma once
/// The world's clock, in seconds. Read it through World::GetTime() or
/// Component::GetTime(); the world writes it once at the start of every frame.

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kMaximumDelta = 1.0f / 3.0f;

    float deltaTime = 0;           ///< this frame, clamped and scaled
    float unscaledDeltaTime = 0;   ///< this frame, clamped, not scaled
    double time = 0;               ///< game time since start (scaled)
    double realTime = 0;           ///< unscaled time since start
    float fixedDeltaTime = 0.02f;  ///< length of one physics step
    float timeScale = 1;           ///< 0 stops game time and physics
    uint64_t frameCount = 0;       ///< frames begun so far (the first frame is 1)
    bool inPhysicsStep = false;    ///< true inside physics steps (deltaTime reads as the step)
};

}  // namespace engine
