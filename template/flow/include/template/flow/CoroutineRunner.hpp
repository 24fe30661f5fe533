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
    void StartManagedCoroutine(engine::Routine routine, InteruptBehaviour interuptBehaviour);
    void StopManagedCoroutine();
    /// True from the managed routine's first step until it has finished. A routine that
    /// was stopped some other way (its object deactivated) no longer counts as running.
    bool IsRunning() const { return isRunning && currentCoroutine.IsRunning(); }

private:
    engine::Routine ManagedCoroutineWrapper(engine::Routine routine);

    engine::RoutineHandle currentCoroutine;
    bool started = false;
    bool isRunning = false;
};

}  // namespace Mirefold

WHIRL_ENUM(Mirefold::CoroutineRunner::InteruptBehaviour, {"Replace", Mirefold::CoroutineRunner::InteruptBehaviour::Replace},
           {"Ignore", Mirefold::CoroutineRunner::InteruptBehaviour::Ignore})
