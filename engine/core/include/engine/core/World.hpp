#pragma once
/// World: everything one running game has — its scenes and objects, clock, random
/// generator, routines, delayed calls and the engine modules plugged into the frame.
/// The world owns all of it; destroying the world destroys every object without
/// running hooks. One world per game; tests make as many as they like, one at a time
/// or side by side.
///
/// One call of Frame(delta) runs, in order:
///   1. time advances (delta clamped to 1/3 s, then multiplied by the time scale);
///   2. fixed physics steps until physics time catches up with game time (at most
///      MaximumPhysicsStepsPerFrame(); the rest is dropped), each:
///      pending OnStart, OnPhysicsStep, then every module's OnPhysicsStep
///      (push moved transforms, simulate, write poses back, contact hooks);
///   3. modules sample input (pointer, pointer-over-collider, interface events);
///   4. pending OnStart, then OnUpdate;
///   5. delayed named calls that are due, then routines that are due;
///   6. modules animate (animators and their events);
///   7. OnAfterUpdate;
///   8. modules render;
///   9. routines waiting for the end of the frame, then due destructions.

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class TransformPool;

/// An engine subsystem that takes part in the frame (physics, input, animation,
/// rendering). The world owns its modules and calls them in the order they were added.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    /// Called once by World::AddModule, after the module is in place: the moment to
    /// pick up components that existed before the module did.
    virtual void OnAttached(World& /*world*/) {}
    virtual void OnPhysicsStep(float /*stepSeconds*/) {}
    virtual void OnSampleInput() {}
    virtual void OnAnimate(float /*deltaSeconds*/) {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
};

struct WorldSettings {
    float fixedDeltaTime = 0.02f;  ///< physics step, seconds
    uint64_t seed = 0x5eed;
    /// Catch-up limit per frame; 0 takes the default (see SetMaximumPhysicsStepsPerFrame).
    int maximumPhysicsStepsPerFrame = 0;
};

/// Counters since the world was made; read them for benchmarks and diagnostics.
struct WorldStatistics {
    uint64_t physicsSteps = 0;         ///< physics steps run
    uint64_t droppedPhysicsSteps = 0;  ///< steps skipped because a frame hit the step limit
    double droppedPhysicsSeconds = 0;  ///< game time those steps would have simulated
};

/// What the running game asks of the display loop (a frame-rate request component).
/// The application applies a new request after the frame in which it was made;
/// headless runs ignore it and keep their fixed delta.
struct FrameRateRequest {
    int targetFrameRate = 0;  ///< frames per second; 0 or less: as fast as vsync allows
    int vSyncCount = 1;       ///< 0: off; n: wait for every n-th display refresh
    uint64_t revision = 0;    ///< 0 until something asks; grows with every request
};

class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Modules.
    template <typename T, typename... A>
    T& AddModule(A&&... args) {
        auto module = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *module;
        modules_.push_back(std::move(module));
        // A new module may answer a lookup that found nothing before.
        moduleLookups_.clear();
        ref.OnAttached(*this);
        return ref;
    }
    /// The first module that is a T, or null. Interface and render code ask many times a
    /// frame, so each answer is remembered per type (main thread only); a failed
    /// dynamic_cast costs a string comparison of type names per module.
    template <typename T>
    T* GetModule() const {
        const void* key = &moduleTypeKey<T>;
        for (const ModuleLookup& known : moduleLookups_)
            if (known.type == key) return static_cast<T*>(known.module);
        T* found = nullptr;
        for (const auto& m : modules_)
            if ((found = dynamic_cast<T*>(m.get()))) break;
        moduleLookups_.push_back({key, found});
        return found;
    }

    // The frame.
    /// Runs one frame with the given unscaled delta in seconds.
    void Frame(float unscaledDeltaSeconds);
    const Time& GetTime() const { return time_; }
    /// Game time runs at this rate; 0 stops physics and game-time waits.
    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float seconds);
    Random& GetRandom() { return random_; }
    /// At most this many physics steps run in one frame; the game time a slow frame
    /// leaves beyond them is dropped (in whole steps, counted in Statistics()) instead
    /// of making the next frame slower still. `steps` <= 0 restores the default, the
    /// number of whole steps in Time::kMaximumDelta (at least 1).
    void SetMaximumPhysicsStepsPerFrame(int steps);
    int MaximumPhysicsStepsPerFrame() const;
    const WorldStatistics& Statistics() const { return statistics_; }

    /// Asks the display loop for a frame rate and vertical sync (see FrameRateRequest).
    void RequestFrameRate(int targetFrameRate, int vSyncCount);
    const FrameRateRequest& GetFrameRateRequest() const { return frameRateRequest_; }

    /// The world keeps `object` (a material, mesh or texture made by code) until it is
    /// destroyed itself: after the routines and scenes that may use it, before the
    /// modules its destructor may still talk to. Returns the kept object.
    template <typename T>
    T& Adopt(std::unique_ptr<T> object) {
        static_assert(std::is_base_of_v<Object, T>, "the world keeps engine objects");
        T& ref = *object;
        adopted_.push_back(std::move(object));
        return ref;
    }

    // Objects and scenes.
    /// A new active object, a root of the main scene or the last child of `parent`.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks a scene object or component for destruction at the end of the frame in
    /// which `delaySeconds` of game time have passed. Until then it stays usable.
    void Destroy(Object& target, float delaySeconds = 0);
    /// Destroys at once (tools and tests): hooks run inside the call and every Ref to
    /// the target empties. While engine code is on the stack (a frame, or the creation,
    /// enable, disable or destroy hooks of any component) only the memory waits for the
    /// end of the frame, so that the caller up the stack — AddComponent handing back
    /// the component whose creation destroyed itself — never holds freed memory.
    void DestroyImmediate(Object& target);
    Scene& MainScene() { return *mainScene_; }
    Scene& SurvivingScene() { return *survivingScene_; }
    /// Replaces the main scene with a new empty one; the old one's roots are destroyed
    /// at the end of this frame (roots that survive scene loads live elsewhere).
    Scene& LoadNewMainScene(std::string name);
    /// Moves a root object (or the root of the given object) to the scene of survivors.
    void MarkSurvivesSceneLoads(SceneObject& object);
    /// An object by root name or path "Root/Child" in the loaded scenes.
    SceneObject* FindObject(std::string_view nameOrPath) const;
    /// The first component of type T on an active object in the loaded scenes.
    template <typename T>
    T* FindObjectOfType() const;
    template <typename T>
    std::vector<T*> FindObjectsOfType() const;

    /// While a batch is open, components added to objects get their creation and enable
    /// hooks only when the outermost batch closes, in the order they were added — so a
    /// cloned tree is complete (references resolved) before any hook sees it.
    class CreationBatch {
    public:
        explicit CreationBatch(World& world) : world_(world) { ++world_.batchDepth_; }
        ~CreationBatch() { world_.EndBatch(); }
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        World& world_;
    };

    // Routines (used through Component).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    bool IsRoutineRunning(const RoutineHandle& handle) const;
    void StopRoutinesOf(const Component& owner);
    size_t RunningRoutineCount() const;

    // Delayed calls (used through Component).
    void Invoke(Component& target, std::string_view operation, float delaySeconds);
    void CancelInvoke(const Component& target, std::string_view operation);
    bool IsInvoking(const Component& target, std::string_view operation) const;

    /// Lists of moved transforms for pose mirrors (see Transform::Watch). A channel is
    /// one mirror's; there are kMoveChannels.
    static constexpr int kMoveChannels = 8;
    /// A free channel, or -1 when all are taken.
    int OpenMoveChannel();
    void CloseMoveChannel(int channel);
    /// Watched transforms that moved since the channel was last cleared, in the order
    /// they first moved. Entries of destroyed objects are null.
    const std::vector<Transform*>& MovedTransforms(int channel) const {
        return movedLists_[static_cast<size_t>(channel)];
    }
    void ClearMovedTransforms(int channel);

    // Internal to the routine machinery.
    void OnRoutineWait(RoutineTask& task, std::coroutine_handle<> leaf, RoutineWait wait);

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    // Components in creation order; a destroyed one leaves a null entry (its creation
    // index stays, so lookups by binary search keep working) until the frame ends.
    // `runnable` mirrors "started, active and enabled" so the hot loop reads only this
    // array and touches a component just to call it.
    struct DispatchEntry {
        Component* component;
        uint64_t creationIndex : 63;
        uint64_t runnable : 1;
    };
    struct DispatchList {
        uint32_t hook;
        std::vector<DispatchEntry> items;
        bool hasHoles = false;
    };
    struct TaskSlot {
        std::unique_ptr<RoutineTask> task;
        uint32_t generation = 1;
    };
    struct TaskRef {
        uint32_t slot;
        uint32_t generation;
    };
    struct PendingDestroy {
        ObjectId id;
        double due;
    };
    struct DelayedCall {
        Component* target;
        ObjectId id;
        std::string operation;
        double due;
        uint64_t frame;
    };

    // Component lifecycle.
    void Register(Component& c);
    void Activate(Component& c);
    void Deactivate(Component& c);
    void QueueStart(Component& c);
    void FlushStarts();
    void UpdateActivity(SceneObject& object);
    void EndBatch();

    // Frame phases.
    void RunPhysicsSteps();
    template <typename Call>
    void Dispatch(DispatchList& list, Call call);
    void RunDelayedCalls();
    void RunRoutines(bool endOfFrame);
    void ResumeTask(RoutineTask& task);
    RoutineTask* Task(TaskRef ref) const;
    void RunDestructions();
    void Compact(DispatchList& list);

    // Destruction.
    /// Counts engine calls on the stack that may hold raw pointers into the scene.
    class EngineCall {
    public:
        explicit EngineCall(World& world) : world_(world) { ++world_.engineCallDepth_; }
        ~EngineCall() { --world_.engineCallDepth_; }
        EngineCall(const EngineCall&) = delete;
        EngineCall& operator=(const EngineCall&) = delete;

    private:
        World& world_;
    };
    void DestroyNow(Object& target);
    static void RetireTree(SceneObject& object);
    void ReleaseRetired();
    void TearDown(SceneObject& object);
    void TearDown(Component& c);
    void Unlist(Component& c);
    void RefreshDispatch(Component& c);
    DispatchEntry* FindEntry(DispatchList& list, const Component& c);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void FreeTask(RoutineTask& task);

    // Declared first so that it goes last: every object gives its transform back here
    // as it dies, also when the world itself is being destroyed.
    std::unique_ptr<TransformPool> transformPool_;

    void ForgetMoved(Transform& t);
    std::array<std::vector<Transform*>, kMoveChannels> movedLists_;
    uint8_t openChannels_ = 0;

    Time time_;
    double physicsTime_ = 0;
    int maximumPhysicsSteps_ = 0;  // 0: derived from the step length
    WorldStatistics statistics_;
    FrameRateRequest frameRateRequest_;
    Random random_;
    std::vector<std::unique_ptr<WorldModule>> modules_;
    // One distinct address per module type: a lookup key that needs no RTTI.
    template <typename T>
    static inline char moduleTypeKey = 0;
    struct ModuleLookup {
        const void* type;
        void* module;  // a T* for the T whose key is `type`, or null
    };
    mutable std::vector<ModuleLookup> moduleLookups_;
    std::unique_ptr<Scene> mainScene_;
    std::unique_ptr<Scene> survivingScene_;
    std::vector<std::unique_ptr<Scene>> unloadingScenes_;

    uint64_t nextCreationIndex_ = 1;
    int batchDepth_ = 0;
    std::vector<ObjectId> batchPending_;
    std::vector<ObjectId> startQueue_;  // ids: a queued component may be destroyed meanwhile
    DispatchList updates_{kHookUpdate, {}}, afterUpdates_{kHookAfterUpdate, {}},
        physicsSteps_{kHookPhysicsStep, {}};
    std::vector<PendingDestroy> pendingDestroys_;
    int engineCallDepth_ = 0;
    // Destroyed at once while engine code was on the stack: torn down and retired,
    // their memory released at the end of the frame.
    std::vector<std::unique_ptr<SceneObject>> retiredObjects_;
    std::vector<std::unique_ptr<Component>> retiredComponents_;
    std::vector<std::unique_ptr<Object>> adopted_;
    std::vector<DelayedCall> delayedCalls_;

    std::vector<TaskSlot> tasks_;
    std::vector<uint32_t> freeTasks_;
    std::vector<TaskRef> taskOrder_;  // tasks in start order; stale entries pruned per frame
    std::vector<TaskRef> dueScratch_;
    std::vector<TaskRef> endOfFrameQueue_;  // tasks that began an end-of-frame wait this frame
    std::vector<TaskRef> endOfFrameScratch_;
};

// ---------------------------------------------------------------------------------------

template <typename T>
T* World::FindObjectOfType() const {
    std::vector<T*> out;
    for (const Scene* s : {mainScene_.get(), survivingScene_.get()}) {
        for (int i = 0; i < s->RootCount() && out.empty(); ++i) s->Root(i).CollectInChildren(out, false, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const Scene* s : {mainScene_.get(), survivingScene_.get()})
        for (int i = 0; i < s->RootCount(); ++i) s->Root(i).CollectInChildren(out, false, false);
    return out;
}

}  // namespace engine
