#include "engine/core/World.hpp"

#include "TransformPool.hpp"
#include "RoutineTask.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Clocks are doubles summed from float deltas; a wait of exactly n frames must not
// slip a frame because of the last bit.
constexpr double kTimeEpsilon = 1e-7;

// Each id is looked up just before its turn, so an object destroyed by an earlier call of f is
// skipped. The ids must not change meanwhile; pass a list that f cannot reach.
template <typename F>
void ForEachLive(const std::vector<ObjectId>& ids, F f) {
    for (ObjectId id : ids)
        if (Object* o = Object::Find(id)) f(*o);
}

}  // namespace

World::World(WorldSettings settings)
    : transformPool_(std::make_unique<TransformPool>()),
      random_(settings.seed),
      mainScene_(new Scene(*this, "Main")),
      survivingScene_(new Scene(*this, "Surviving")) {
    time_.fixedDeltaTime = settings.fixedDeltaTime > 0 ? settings.fixedDeltaTime : 0.02f;
    SetMaximumPhysicsStepsPerFrame(settings.maximumPhysicsStepsPerFrame);
}

// Routine frames go first (their locals may hold references into the scene), then the
// objects, then what the world adopted (renderers point at it), then the modules that
// all of their destructors may still talk to.
World::~World() {
    for (TaskSlot& s : tasks_)
        if (s.task && s.task->root) s.task->root.destroy();
    tasks_.clear();
    unloadingScenes_.clear();
    mainScene_.reset();
    survivingScene_.reset();
    ReleaseRetired();
    adopted_.clear();
    // In their order, each out of the list before it dies: a module's destructor that asks
    // for another module finds only the living ones, and no remembered lookup outlives one.
    for (auto& module : modules_) {
        // The lookups are cleared for each module, because the destructor of the previous one may
        // have filled them again.
        std::unique_ptr<WorldModule> dying = std::move(module);
        moduleLookups_.clear();
        dying.reset();
    }
    moduleLookups_.clear();
    modules_.clear();
}

// Zero stops game time while real time goes on. Negative values and NaN become zero too.
void World::SetTimeScale(float scale) { time_.timeScale = scale > 0 ? scale : 0; }

// Values of zero or less are ignored, since the step is a divisor in the physics code.
void World::SetFixedDeltaTime(float seconds) {
    if (seconds > 0) time_.fixedDeltaTime = seconds;
}

void World::SetMaximumPhysicsStepsPerFrame(int steps) { maximumPhysicsSteps_ = steps > 0 ? steps : 0; }

// Without an explicit limit, it is the number of whole steps in the longest frame: 0.1 s with
// steps of 0.02 s would give 5. The upper clamp keeps the conversion within an int. The time scale
// is not counted, so at scale 2 a longest frame asks for more steps than this allows.
int World::MaximumPhysicsStepsPerFrame() const {
    if (maximumPhysicsSteps_ > 0) return maximumPhysicsSteps_;
    const double steps = std::floor(Time::kMaximumDelta / time_.fixedDeltaTime + kTimeEpsilon);
    return static_cast<int>(std::clamp(steps, 1.0, 1.0e6));
}

// The revision rises even when the values are unchanged, so every request can be told from the one
// before.
void World::RequestFrameRate(int targetFrameRate, int vSyncCount) {
    frameRateRequest_.targetFrameRate = targetFrameRate > 0 ? targetFrameRate : 0;
    frameRateRequest_.vSyncCount = std::max(0, vSyncCount);
    ++frameRateRequest_.revision;
}

// ---------------------------------------------------------------------------------------
// The frame

void World::Frame(float unscaledDeltaSeconds) {
    const float unscaled = std::clamp(unscaledDeltaSeconds, 0.0f, Time::kMaximumDelta);
    const EngineCall call(*this);
    // Counted before anything runs: routines and delayed calls compare their stamp with this
    // number to stay out of the frame that queued them.
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realTime += unscaled;

    // Modules are walked by index: a module callback may add another module.
    RunPhysicsSteps();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnSampleInput();
    FlushStarts();
    Dispatch(updates_, [](Component& c) { c.OnUpdate(); });
    RunDelayedCalls();
    RunRoutines(false);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnAnimate(time_.deltaTime);
    Dispatch(afterUpdates_, [](Component& c) { c.OnAfterUpdate(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnRender();
    RunRoutines(true);
    // Comes after rendering and the end-of-frame routines, so objects marked during the frame are
    // still there for both.
    RunDestructions();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnFrameEnd();
    // No dispatch is walking the lists at this point, so the holes can be closed.
    for (DispatchList* list : {&updates_, &afterUpdates_, &physicsSteps_}) Compact(*list);
}

// Lets physics time catch up with game time in whole steps. At 0.05 s of game time and steps of
// 0.02 s, two steps run and 0.01 s stays for later frames. The step length is read once, so a
// change made by a hook counts from the next frame.
void World::RunPhysicsSteps() {
    if (time_.timeScale <= 0) return;
    const float step = time_.fixedDeltaTime;
    const float frameDelta = time_.deltaTime;
    const int maximumSteps = MaximumPhysicsStepsPerFrame();
    for (int steps = 0; physicsTime_ + step <= time_.time + kTimeEpsilon; ++steps) {
        if (steps == maximumSteps) {
            // Whole steps only, so the remainder (and with it the phase of later steps
            // against the frames) is the same as without the limit.
            const double behind = std::floor((time_.time + kTimeEpsilon - physicsTime_) / step);
            // With steps of 0.02 s, a limit of 5 and 0.15 s to catch up, five steps reach 0.10,
            // two more are dropped, and physics time stands at 0.14 with 0.01 left over.
            physicsTime_ += behind * step;
            statistics_.droppedPhysicsSteps += static_cast<uint64_t>(behind);
            statistics_.droppedPhysicsSeconds += behind * step;
            break;
        }
        ++statistics_.physicsSteps;
        physicsTime_ += step;
        time_.inPhysicsStep = true;
        // Hooks read the step length from the usual deltaTime while a step runs; the frame's own
        // value is put back afterwards for the updates.
        time_.deltaTime = step;
        FlushStarts();
        Dispatch(physicsSteps_, [](Component& c) { c.OnPhysicsStep(); });
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnPhysicsStep(step);
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
}

template <typename Call>
void World::Dispatch(DispatchList& list, Call call) {
    // Components added during the dispatch wait for the next frame.
    const size_t count = list.items.size();
    // Walked by index because a hook may add components and make the list reallocate; the entry is
    // not touched after the call. A component torn down meanwhile has its entry blanked, so
    // nothing moves and nobody is skipped.
    for (size_t i = 0; i < count; ++i) {
        const DispatchEntry& e = list.items[i];
        if (e.runnable) call(*e.component);
    }
}

// Erasing keeps the order of the remaining entries, which the binary search in FindEntry depends
// on.
void World::Compact(DispatchList& list) {
    if (!list.hasHoles) return;
    std::erase_if(list.items, [](const DispatchEntry& e) { return e.component == nullptr; });
    list.hasHoles = false;
}

// ---------------------------------------------------------------------------------------
// Component lifecycle

void World::Register(Component& c) {
    // The index only grows and entries are appended, so each list stays sorted by it. Entries
    // start as not runnable; RefreshDispatch changes that once the component has started.
    c.creationIndex_ = nextCreationIndex_++;
    const uint32_t hooks = c.Type().hooks;
    for (DispatchList* list : {&updates_, &afterUpdates_, &physicsSteps_})
        if (hooks & list->hook) list->items.push_back({&c, c.creationIndex_, 0});
    if (batchDepth_ > 0) {
        c.batched_ = true;
        batchPending_.push_back(c.Id());
        return;
    }
    Activate(c);
}

// Only the end of the outermost batch activates anything. The flags of all components are cleared
// before the first hook runs, because Activate ignores a component that is still flagged and a
// hook may well activate another one of the batch.
void World::EndBatch() {
    if (--batchDepth_ > 0) return;
    const EngineCall call(*this);
    std::vector<ObjectId> pending;
    pending.swap(batchPending_);
    ForEachLive(pending, [](Object& o) { static_cast<Component&>(o).batched_ = false; });
    ForEachLive(pending, [this](Object& o) { Activate(static_cast<Component&>(o)); });
}

// OnCreate runs once, the first time the owner is active, even if the component itself is
// disabled. Each flag is set before its hook, so a hook that leads back here does not run it
// twice.
void World::Activate(Component& c) {
    if (c.tornDown_ || c.batched_ || !c.owner_->activeInHierarchy_) return;
    const EngineCall call(*this);
    const ObjectId id = c.Id();
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
        // OnCreate may have destroyed the component or switched off its owner. The id is asked
        // first, because the component may no longer be there to read.
        if (!Object::IsAlive(id) || c.tornDown_ || !c.owner_->activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.activeAndEnabled_) {
        c.activeAndEnabled_ = true;
        RefreshDispatch(c);
        c.OnEnabled();
        if (Object::IsAlive(id)) QueueStart(c);
    }
}

// The started flag stays, so enabling the component again does not repeat OnStart. Routines are
// left running too; UpdateActivity stops them when the whole object goes inactive.
void World::Deactivate(Component& c) {
    if (!c.activeAndEnabled_) return;
    const EngineCall call(*this);
    c.activeAndEnabled_ = false;
    RefreshDispatch(c);
    c.OnDisabled();
}

void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(c.Id());
}

void World::FlushStarts() {
    // Starts may create components that must start before the same update; a few
    // rounds settle any sane cascade.
    for (int round = 0; round < 8 && !startQueue_.empty(); ++round) {
        // Swapping leaves an empty queue for components that the hooks create; they get their turn
        // in the next round. What is left after the last round waits for the next flush.
        std::vector<ObjectId> queue;
        queue.swap(startQueue_);
        for (ObjectId id : queue) {
            auto* c = static_cast<Component*>(Object::Find(id));
            if (!c || c->tornDown_) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->activeAndEnabled_) continue;  // re-queued when enabled
            c->started_ = true;
            // Types without a start hook pass through here as well, since only a started component
            // becomes runnable.
            RefreshDispatch(*c);
            if (c->Type().hooks & kHookStart) c->OnStart();
        }
    }
}

// An object is active when its own switch is on and its parent is active. If the result has not
// changed, the subtree cannot change either, so the walk ends there. The flag is written before
// the children are visited because they read it.
void World::UpdateActivity(SceneObject& object) {
    const Transform* parent = object.transform_->Parent();
    const bool active = object.activeSelf_ && (!parent || parent->Owner().activeInHierarchy_);
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;

    // Hooks may add, remove or destroy; walk what was there when the change began.
    std::vector<ObjectId> components;
    for (const auto& c : object.components_) components.push_back(c->Id());
    ForEachLive(components, [this, active](Object& o) {
        auto& c = static_cast<Component&>(o);
        if (active) {
            Activate(c);
        } else {
            Deactivate(c);
            StopRoutinesOf(c);
        }
    });
    std::vector<ObjectId> children;
    for (const auto& child : object.children_) children.push_back(child->Id());
    ForEachLive(children, [this](Object& o) { UpdateActivity(static_cast<SceneObject&>(o)); });
}

// ---------------------------------------------------------------------------------------
// Objects and scenes

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<SceneObject> made(new SceneObject(*this, std::move(name)));
    SceneObject& object = *made;
    if (parent) {
        object.transform_->parent_ = parent;
        parent->Owner().AddChild(std::move(made));
        // Written directly, without activation hooks. Components added later go through Activate,
        // which reads this flag.
        object.activeInHierarchy_ = parent->Owner().activeInHierarchy_;
    } else {
        object.scene_ = mainScene_.get();
        mainScene_->roots_.push_back(std::move(made));
        object.activeInHierarchy_ = true;
    }
    return object;
}

// The old objects are only marked here and go in the next destruction pass. Until then their roots
// still point at the old scene, and Detach searches its list, so the scene is kept aside until it
// is empty. Objects created after this call belong to the new scene.
Scene& World::LoadNewMainScene(std::string name) {
    for (const auto& root : mainScene_->roots_) Destroy(*root);
    unloadingScenes_.push_back(std::move(mainScene_));
    mainScene_.reset(new Scene(*this, std::move(name)));
    return *mainScene_;
}

// The whole tree moves, whichever of its objects is given, because only roots are held by a scene.
// A destruction already requested is not withdrawn.
void World::MarkSurvivesSceneLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->transform_->Parent()) root = &root->transform_->Parent()->Owner();
    if (root->scene_ == survivingScene_.get()) return;
    std::unique_ptr<SceneObject> owned = Detach(*root);
    root->scene_ = survivingScene_.get();
    survivingScene_->roots_.push_back(std::move(owned));
}

// The main scene is asked first, so it hides a surviving object of the same name.
SceneObject* World::FindObject(std::string_view nameOrPath) const {
    if (SceneObject* o = mainScene_->Find(nameOrPath)) return o;
    return survivingScene_->Find(nameOrPath);
}

// Hands ownership to the caller; dropping the result destroys the object. The object must still be
// in the list of its parent or scene. The links are cleared last, as they decide which list to
// search.
std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
    std::unique_ptr<SceneObject> owned;
    if (Transform* parent = object.transform_->parent_) {
        owned = parent->Owner().RemoveChild(object);
    } else {
        auto& list = object.scene_->roots_;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& p) { return p.get() == &object; });
        owned = std::move(*it);
        list.erase(it);
    }
    object.transform_->parent_ = nullptr;
    object.scene_ = nullptr;
    return owned;
}

// ---------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Object& target, float delaySeconds) {
    // Only a destruction without delay marks the target at once. Delays count in game time, so
    // they stand still at time scale 0. Asking twice does no harm, since the second entry finds no
    // living object.
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        if (delaySeconds <= 0) object->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        if (delaySeconds <= 0) c->destroyPending_ = true;
    } else {
        Log::Error("core", "only scene objects and components can be destroyed");
        return;
    }
    pendingDestroys_.push_back({target.Id(), time_.time + std::max(0.0f, delaySeconds)});
}

void World::DestroyImmediate(Object& target) {
    if (dynamic_cast<SceneObject*>(&target) || dynamic_cast<Component*>(&target)) DestroyNow(target);
}

void World::RunDestructions() {
    // Destroy hooks may destroy more; what they mark for now goes in the same frame.
    for (int round = 0; round < 16 && !pendingDestroys_.empty(); ++round) {
        // The due ids are taken out before any hook runs, so hooks can append to the pending list
        // freely. Entries that are not due yet keep it from becoming empty, which is why an empty
        // round ends the loop.
        std::vector<ObjectId> due;
        std::erase_if(pendingDestroys_, [&](const PendingDestroy& p) {
            if (p.due > time_.time + kTimeEpsilon) return false;
            due.push_back(p.id);
            return true;
        });
        if (due.empty()) break;
        ForEachLive(due, [this](Object& o) { DestroyNow(o); });
    }
    std::erase_if(unloadingScenes_, [](const auto& s) { return s->roots_.empty(); });
    ReleaseRetired();
}

// Only the top object enters the retired list. Everything below it is still held by the tree, so
// it has to be retired here.
void World::RetireTree(SceneObject& object) {
    for (const auto& c : object.components_) c->Retire();
    for (const auto& child : object.children_) RetireTree(*child);
    object.Retire();
}

void World::ReleaseRetired() {
    // Releasing runs destructors only (no hooks), but take the lists first anyway.
    std::vector<std::unique_ptr<Component>> components;
    components.swap(retiredComponents_);
    std::vector<std::unique_ptr<SceneObject>> objects;
    objects.swap(retiredObjects_);
    // Components go first: they still point at their owner, which may be among the objects
    // released next.
    components.clear();
    objects.clear();
}

void World::DestroyNow(Object& target) {
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        const ObjectId id = object->Id();
        TearDown(*object);
        if (!Object::IsAlive(id)) return;
        std::unique_ptr<SceneObject> owned = Detach(*object);
        if (engineCallDepth_ > 0) {
            RetireTree(*owned);
            retiredObjects_.push_back(std::move(owned));
        }
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        const ObjectId id = c->Id();
        TearDown(*c);
        if (!Object::IsAlive(id)) return;
        auto& list = c->owner_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        SceneObject& owner = *owned->owner_;
        owner.componentHooks_ = 0;
        for (const auto& rest : list) owner.componentHooks_ |= rest->Type().hooks;
        if (engineCallDepth_ > 0) {
            owned->Retire();
            retiredComponents_.push_back(std::move(owned));
        }
    }
}

// The object's own components are torn down before its children. Nothing is unlinked yet, so hooks
// still see the hierarchy.
void World::TearDown(SceneObject& object) {
    object.destroyPending_ = true;
    std::vector<ObjectId> components;
    for (const auto& c : object.components_) components.push_back(c->Id());
    ForEachLive(components, [this](Object& o) { TearDown(static_cast<Component&>(o)); });
    std::vector<ObjectId> children;
    for (const auto& child : object.children_) children.push_back(child->Id());
    ForEachLive(children, [this](Object& o) { TearDown(static_cast<SceneObject&>(o)); });
}

// The flag comes first, so a hook that destroys the component again has no effect and Activate
// refuses it. Routines, delayed calls and dispatch entries go before the hooks. OnDestroyed is
// called only if OnCreate was.
void World::TearDown(Component& c) {
    if (c.tornDown_) return;
    const EngineCall call(*this);
    c.tornDown_ = true;
    c.destroyPending_ = true;
    StopRoutinesOf(c);
    CancelInvoke(c, {});
    Unlist(c);
    if (c.activeAndEnabled_) {
        c.activeAndEnabled_ = false;
        c.OnDisabled();
    }
    if (c.created_) c.OnDestroyed();
}

// Blanked entries keep their creation index, so the order holds with holes in the list. Comparing
// the component then rejects a hole or a neighbor.
World::DispatchEntry* World::FindEntry(DispatchList& list, const Component& c) {
    auto it = std::lower_bound(list.items.begin(), list.items.end(), c.creationIndex_,
                               [](const DispatchEntry& e, uint64_t index) { return e.creationIndex < index; });
    return it != list.items.end() && it->component == &c ? &*it : nullptr;
}

// Combines three conditions into the one flag that Dispatch tests, so it has to be called after
// any of them changes.
void World::RefreshDispatch(Component& c) {
    const bool runnable = c.activeAndEnabled_ && c.started_ && !c.tornDown_;
    for (DispatchList* list : {&updates_, &afterUpdates_, &physicsSteps_})
        if (c.Type().hooks & list->hook)
            if (DispatchEntry* e = FindEntry(*list, c)) e->runnable = runnable;
}

void World::Unlist(Component& c) {
    for (DispatchList* list : {&updates_, &afterUpdates_, &physicsSteps_}) {
        if (!(c.Type().hooks & list->hook)) continue;
        if (DispatchEntry* e = FindEntry(*list, c)) {
            e->component = nullptr;
            e->runnable = 0;
            list->hasHoles = true;
        }
    }
    c.startQueued_ = false;  // its queue entry is skipped by id
}

// ---------------------------------------------------------------------------------------
// Delayed calls

void World::Invoke(Component& target, std::string_view operation, float delaySeconds) {
    // The name is checked now, so a wrong one is reported where it was written and not when the
    // call falls due.
    if (!target.Type().FindOperation(operation)) {
        Log::Errorf("core", "'{}' on '{}' has no operation '{}' to call later", target.Type().name,
                    target.Owner().Name(), operation);
        return;
    }
    delayedCalls_.push_back({&target, target.Id(), std::string(operation),
                             time_.time + std::max(0.0f, delaySeconds), time_.frameCount});
}

// An empty name cancels every call of the target. Entries are blanked, not erased, because
// RunDelayedCalls may be in the middle of the list.
void World::CancelInvoke(const Component& target, std::string_view operation) {
    for (DelayedCall& call : delayedCalls_)
        if (call.target == &target && (operation.empty() || call.operation == operation)) call.target = nullptr;
}

bool World::IsInvoking(const Component& target, std::string_view operation) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& call) {
        return call.target == &target && (operation.empty() || call.operation == operation);
    });
}

void World::RunDelayedCalls() {
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        DelayedCall& call = delayedCalls_[i];
        if (!call.target || !Object::IsAlive(call.id)) {
            call.target = nullptr;
            continue;
        }
        // A call made during this frame waits for the next one even with a delay of zero.
        if (call.frame >= time_.frameCount || call.due > time_.time + kTimeEpsilon) continue;
        Component* target = call.target;
        const std::string operation = std::move(call.operation);
        call.target = nullptr;
        target->Call(operation);  // may push more calls: `call` is not used after this
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& c) { return c.target == nullptr; });
}

// ---------------------------------------------------------------------------------------
// Routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    // The routine runs up to its first wait before this returns. The object must be active, but a
    // disabled component may start one.
    if (!routine.IsValid()) return {};
    if (!owner.owner_->activeInHierarchy_ || owner.tornDown_) {
        Log::Errorf("core", "cannot start a routine on '{}': the object is inactive", owner.owner_->Name());
        return {};
    }
    uint32_t slot;
    if (!freeTasks_.empty()) {
        slot = freeTasks_.back();
        freeTasks_.pop_back();
    } else {
        slot = static_cast<uint32_t>(tasks_.size());
        tasks_.emplace_back();
    }
    TaskSlot& s = tasks_[slot];
    s.task = std::make_unique<RoutineTask>();
    RoutineTask& task = *s.task;
    task.world = this;
    task.owner = &owner;
    task.ownerId = owner.Id();
    task.slot = slot;
    task.generation = s.generation;
    task.root = routine.Release();
    task.root.promise().task = &task;
    task.leaf = task.root;
    ++owner.routineCount_;
    taskOrder_.push_back({slot, s.generation});
    // Made before the routine runs, because one that never waits is freed inside ResumeTask; its
    // handle then matches no task.
    const RoutineHandle handle(this, slot, s.generation);
    ResumeTask(task);
    return handle;
}

// Relative waits become points in time: 2 seconds asked for at game time 10 are over at 12. The
// leaf is the innermost coroutine, which is the one to resume.
void World::OnRoutineWait(RoutineTask& task, std::coroutine_handle<> leaf, RoutineWait wait) {
    task.leaf = leaf;
    if (wait.kind == RoutineWait::Kind::GameSeconds) wait.until += time_.time;
    if (wait.kind == RoutineWait::Kind::RealSeconds) wait.until += time_.realTime;
    if (wait.kind == RoutineWait::Kind::EndOfFrame) endOfFrameQueue_.push_back({task.slot, task.generation});
    task.wait = std::move(wait);
    task.waitFrame = time_.frameCount;
}

RoutineTask* World::Task(TaskRef ref) const {
    if (ref.slot >= tasks_.size()) return nullptr;
    const TaskSlot& s = tasks_[ref.slot];
    // A slot's generation rises when its task is freed, so an old reference gives null even after
    // the slot has been given to another routine.
    return s.generation == ref.generation ? s.task.get() : nullptr;
}

// A coroutine cannot be destroyed while it executes, so stop requests made meanwhile are only
// noted and carried out here. The task may be gone when this returns.
void World::ResumeTask(RoutineTask& task) {
    task.running = true;
    task.leaf.resume();
    task.running = false;
    if (task.finished || task.stopRequested) FreeTask(task);
}

// The owner pointer is followed only if its id is still alive. The entry in taskOrder_ stays
// behind and is dropped at the end of RunRoutines.
void World::FreeTask(RoutineTask& task) {
    const uint32_t slot = task.slot;
    if (task.root) task.root.destroy();
    if (Object::IsAlive(task.ownerId)) --task.owner->routineCount_;
    TaskSlot& s = tasks_[slot];
    ++s.generation;
    s.task.reset();
    freeTasks_.push_back(slot);
}

void World::StopRoutine(const RoutineHandle& handle) {
    if (handle.world_ != this) return;
    RoutineTask* task = Task({handle.slot_, handle.generation_});
    if (!task) return;
    if (task->running)
        task->stopRequested = true;
    else
        FreeTask(*task);
}

// A routine that was asked to stop counts as ended, even while it is still executing up to its
// next wait.
bool World::IsRoutineRunning(const RoutineHandle& handle) const {
    const RoutineTask* task = Task({handle.slot_, handle.generation_});
    return task && !task->finished && !task->stopRequested;
}

void World::StopRoutinesOf(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (TaskRef ref : taskOrder_) {
        RoutineTask* task = Task(ref);
        if (!task || task->owner != &owner) continue;
        if (task->running)
            task->stopRequested = true;
        else
            FreeTask(*task);
    }
}

size_t World::RunningRoutineCount() const {
    size_t n = 0;
    for (const TaskSlot& s : tasks_)
        if (s.task && !s.task->stopRequested) ++n;
    return n;
}

void World::RunRoutines(bool endOfFrame) {
    if (endOfFrame) {
        // Only the tasks queued for it; those that wait again go into the next frame's queue.
        endOfFrameScratch_.clear();
        endOfFrameScratch_.swap(endOfFrameQueue_);
        for (TaskRef ref : endOfFrameScratch_) {
            RoutineTask* task = Task(ref);
            if (task && !task->running && task->wait.kind == RoutineWait::Kind::EndOfFrame) ResumeTask(*task);
        }
        return;
    }
    // Due tasks are collected first and resumed afterwards, since a resumed routine may start
    // others and so change taskOrder_.
    dueScratch_.clear();
    const uint64_t frame = time_.frameCount;
    for (TaskRef ref : taskOrder_) {
        RoutineTask* task = Task(ref);
        if (!task || task->running || task->waitFrame >= frame) continue;
        const RoutineWait& w = task->wait;
        bool due = false;
        switch (w.kind) {
            case RoutineWait::Kind::NextFrame: due = true; break;
            case RoutineWait::Kind::GameSeconds: due = time_.time + kTimeEpsilon >= w.until; break;
            case RoutineWait::Kind::RealSeconds: due = time_.realTime + kTimeEpsilon >= w.until; break;
            // Without inversion the wait ends when the predicate is true, with it when it is
            // false. It runs during the walk over taskOrder_, so it must not start routines.
            case RoutineWait::Kind::Predicate: due = w.predicate() != w.invertPredicate; break;
            case RoutineWait::Kind::EndOfFrame: break;
        }
        if (due) dueScratch_.push_back(ref);
    }
    // A routine can stop another; resume only those still alive when their turn comes.
    for (TaskRef ref : dueScratch_)
        if (RoutineTask* task = Task(ref)) ResumeTask(*task);
    std::erase_if(taskOrder_, [this](TaskRef ref) { return Task(ref) == nullptr; });
}

}  // namespace engine

namespace engine {

// Takes the lowest free bit: with channels 0 and 2 open, the next is 1. Returns -1 when all are
// taken.
int World::OpenMoveChannel() {
    for (int c = 0; c < kMoveChannels; ++c) {
        if (!(openChannels_ & (1u << c))) {
            openChannels_ |= static_cast<uint8_t>(1u << c);
            return c;
        }
    }
    return -1;
}

void World::CloseMoveChannel(int channel) {
    if (channel < 0 || channel >= kMoveChannels) return;
    // Emptied before the channel is given back, so whoever opens it next starts with no entries
    // and no transform still marked as listed.
    ClearMovedTransforms(channel);
    openChannels_ &= static_cast<uint8_t>(~(1u << channel));
}

void World::ClearMovedTransforms(int channel) {
    auto& list = movedLists_[static_cast<size_t>(channel)];
    const auto bit = static_cast<uint8_t>(1u << channel);
    for (Transform* t : list)
        if (t) {
            t->listedMask_ &= static_cast<uint8_t>(~bit);
            t->MarkSeen();  // its next move must list it again
        }
    list.clear();
}

// Leaves no pointer to the transform in any list. Entries become null and keep their place, so
// readers of a list must skip nulls.
void World::ForgetMoved(Transform& t) {
    for (int c = 0; c < kMoveChannels; ++c)
        if (t.listedMask_ & (1u << c))
            for (Transform*& entry : movedLists_[static_cast<size_t>(c)])
                if (entry == &t) entry = nullptr;
    t.listedMask_ = 0;
}

}  // namespace engine
