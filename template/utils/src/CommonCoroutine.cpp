/*
 * Builds timed routines that report through callbacks. LerpFactor is the base of LerpAnimation,
 * and Interval awaits a Delay for each tick. Callbacks are taken by value because a routine can
 * outlive the statement that created it.
 */
#include "template/utils/CommonCoroutine.hpp"

#include "engine/core/Component.hpp"

namespace Mirefold {

using engine::Routine;

Routine CommonCoroutine::LerpFactor(float duration, std::function<void(float)> callback) {
    engine::Component& self = co_await engine::ThisRoutineOwner();
    float t = 0;
    // 0 rather than 0 / duration: a duration of 0 (or below) would hand out NaN first;
    // such a routine gives 0 and then 1 at once.
    callback(0);
    while (t < duration) {
        co_await engine::NextFrame();
        // Added after the wait, so each step uses the time of the frame just entered. The last
        // step may pass 1: with a duration of 1 and frames of 0.4 the callback gets 0, 0.4, 0.8,
        // 1.2 and then exactly 1.
        t += self.DeltaTime();
        callback(t / duration);
    }
    callback(1);
}

Routine CommonCoroutine::LerpAnimation(float duration, engine::AnimationCurve timeCurve,
                                       std::function<void(float)> callback) {
    // Not a coroutine itself: the curve and callback move into the lambda, which LerpFactor's
    // routine then owns.
    return LerpFactor(duration, [curve = std::move(timeCurve), cb = std::move(callback)](float f) {
        cb(curve.Evaluate(f));
    });
}

Routine CommonCoroutine::Delay(float time, bool waitInRealtime, std::function<void()> callback) {
    if (waitInRealtime)
        co_await engine::WaitRealSeconds(time);
    else
        co_await engine::WaitSeconds(time);
    callback();
}

// Calls back with 0 at once, then with 1, 2 and so on after each wait. The stop condition is
// tested before a wait, not after it, so if it turns true during one, that tick is still
// delivered.
Routine CommonCoroutine::Interval(float interval, bool waitInRealtime, std::function<bool()> stopCondition,
                                  std::function<void(int)> callback) {
    int count = 0;
    callback(0);
    while (!stopCondition()) {
        ++count;
        // Capturing callback by reference works because this routine stays suspended, with its
        // parameters alive, until the Delay ends.
        co_await Delay(interval, waitInRealtime, [&callback, count] { callback(count); });
    }
}

Routine CommonCoroutine::Wait(Routine enumerator, std::function<void()> callback) {
    co_await std::move(enumerator);
    callback();
}

Routine CommonCoroutine::WaitUntil(std::function<bool()> predicate, std::function<void()> callback) {
    co_await engine::WaitUntil(std::move(predicate));
    if (callback) callback();
}

}  // namespace Mirefold
