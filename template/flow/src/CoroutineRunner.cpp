#include "template/flow/CoroutineRunner.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace Mirefold {

CoroutineRunner& CoroutineRunner::CreateCoroutineRunner(engine::World& world, bool dontDestroyOnLoad) {
    engine::SceneObject& object = world.CreateObject("Coroutine-Runner");
    if (dontDestroyOnLoad) world.MarkSurvivesSceneLoads(object);
    return object.AddComponent<CoroutineRunner>();
}

// Lives in the wrapper's frame: however the run ends (finished, stopped, its object
// deactivated or destroyed), the flag drops with it unless a newer run owns it by then.
class CoroutineRunner::RunScope {
public:
    RunScope(CoroutineRunner& runner, uint64_t run) : runner_(runner), run_(run) { runner_.isRunning = true; }
    ~RunScope() {
        if (runner_.latestRun == run_) runner_.isRunning = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    CoroutineRunner& runner_;
    uint64_t run_;
};

void CoroutineRunner::StartManagedCoroutine(engine::Routine routine, InteruptBehaviour interuptBehaviour) {
    if (isRunning) {
        if (interuptBehaviour == InteruptBehaviour::Ignore) return;
        StopManagedCoroutine();
    }
    const uint64_t run = ++latestRun;
    engine::RoutineHandle handle = StartRoutine(ManagedCoroutineWrapper(std::move(routine), run));
    // Replaced or stopped during its own first step: it must not run on.
    if (latestRun != run) {
        handle.Stop();
        return;
    }
    currentCoroutine = handle;
}

void CoroutineRunner::StopManagedCoroutine() {
    ++latestRun;  // also reaches a run still inside its start call
    currentCoroutine.Stop();
    currentCoroutine.Reset();
    isRunning = false;
}

engine::Routine CoroutineRunner::ManagedCoroutineWrapper(engine::Routine routine, uint64_t run) {
    const RunScope scope(*this, run);
    co_await std::move(routine);
}

}  // namespace Mirefold
