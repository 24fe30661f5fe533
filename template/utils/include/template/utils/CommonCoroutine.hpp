#pragma once
/// CommonCoroutine: ready-made routines for timing work across frames. Each function
/// only builds the routine; start it on a component (Component::StartRoutine) and it
/// lives and dies with that component like any other routine. Times are seconds.

#include "engine/core/Routine.hpp"
#include "engine/math/AnimationCurve.hpp"

#include <functional>

namespace Mirefold {

class CommonCoroutine {
public:
    /// Calls back with elapsed / duration: 0 at the start, then once a frame, and on the
    /// last frame first the unclamped factor (which may exceed 1) and then exactly 1. A
    /// duration of 0 or less calls back with 0 and 1 inside the start call.
    static engine::Routine LerpFactor(float duration, std::function<void(float)> callback);
    /// LerpFactor whose factor is shaped by `timeCurve` before the callback sees it.
    static engine::Routine LerpAnimation(float duration, engine::AnimationCurve timeCurve,
                                         std::function<void(float)> callback);
    /// Calls back once after `time` seconds of game time (or real time); never inside
    /// the call that starts it, even for 0.
    static engine::Routine Delay(float time, bool waitInRealtime, std::function<void()> callback);
    /// Calls back with 0 at once and then 1, 2, ... at the end of each interval. The stop
    /// condition is tested before every wait, never during one.
    static engine::Routine Interval(float interval, bool waitInRealtime, std::function<bool()> stopCondition,
                                    std::function<void(int)> callback);
    /// Runs `enumerator` as a nested routine, then calls back.
    static engine::Routine Wait(engine::Routine enumerator, std::function<void()> callback);
    /// Waits until `predicate` holds (tested once a frame), then calls back if given.
    static engine::Routine WaitUntil(std::function<bool()> predicate, std::function<void()> callback = {});
};

}  // namespace Mirefold
