#pragma once
/// CoroutineRunner: a component that runs at most one managed routine at a time; the
/// game loop loads levels through it so that only one load runs at once.

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class World;
}

namespace Mirefold {

class CoroutineRunner : public engine::Component {
    WHIRL_TYPE(CoroutineRunner, engine::Component)

public:
    enum class InteruptBehaviour : int32_t { Replace = 0, Ignore = 1 };

    static void Describe(engine::TypeBuilder<CoroutineRunner>& t) {
        t.Operation("StopManagedCoroutine", &CoroutineRunner::StopManagedCoroutine);
    }

    /// A new object "Coroutine-Runner" (surviving scene loads when asked) carrying a
    /// runner, which is returned. The world owns it.
    static CoroutineRunner& CreateCoroutineRunner(engine::World& world, bool dontDestroyOnLoad);

    /// While a managed routine runs: Ignore drops the new one, Replace stops the old one.
    /// Either may be asked from inside the managed routine, its first step included.
    void StartManagedCoroutine(engine::Routine routine, InteruptBehaviour interuptBehaviour);
    void StopManagedCoroutine();
    /// True from the managed routine's first step until it has finished. A routine that
    /// was stopped some other way (its object deactivated or destroyed) no longer counts.
    bool IsRunning() const { return isRunning; }

private:
    class RunScope;
    engine::Routine ManagedCoroutineWrapper(engine::Routine routine, uint64_t run);

    engine::RoutineHandle currentCoroutine;
    bool isRunning = false;
    // Numbers the managed runs; a run whose number is no longer the latest has been
    // replaced or stopped, even before its start call returned its handle.
    uint64_t latestRun = 0;
};

}  // namespace Mirefold

WHIRL_ENUM(Mirefold::CoroutineRunner::InteruptBehaviour, {"Replace", Mirefold::CoroutineRunner::InteruptBehaviour::Replace},
           {"Ignore", Mirefold::CoroutineRunner::InteruptBehaviour::Ignore})
