#include "template/flow/CoroutineRunner.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold {

CoroutineRunner& CoroutineRunner::CreateCoroutineRunner(engine::World& world, bool dontDestroyOnLoad) {
    engine::SceneObject& object = world.CreateObject("Coroutine-Runner");
    if (dontDestroyOnLoad) world.MarkSurvivesSceneLoads(object);
    return object.AddComponent<CoroutineRunner>();
}

void CoroutineRunner::StartManagedCoroutine(engine::Routine routine, InteruptBehaviour interuptBehaviour) {
    if (started && IsRunning()) {
        if (interuptBehaviour == InteruptBehaviour::Ignore) return;
        currentCoroutine.Stop();
        isRunning = false;
    }
    started = true;
    currentCoroutine = StartRoutine(ManagedCoroutineWrapper(std::move(routine)));
}

void CoroutineRunner::StopManagedCoroutine() {
    if (started) currentCoroutine.Stop();
    isRunning = false;
}

engine::Routine CoroutineRunner::ManagedCoroutineWrapper(engine::Routine routine) {
    isRunning = true;
    co_await std::move(routine);
    isRunning = false;
}

}  // namespace Mirefold
