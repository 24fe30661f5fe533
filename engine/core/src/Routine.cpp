/*
 * Passes control between nested coroutines and the world that schedules them. All frames of one
 * started routine share a RoutineTask, so a wait at any depth is filed under that task.
 */
#include "engine/core/Routine.hpp"

#include "RoutineTask.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // An awaited routine hands control straight to its parent. The outermost one has no parent, so
    // it marks the task finished and returns to whoever resumed it.
    if (p.continuation) return p.continuation;
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

// Game logic does not throw; if a routine does anyway, it ends here and the game goes on.
void Routine::promise_type::unhandled_exception() {
    Log::Error("core", "a routine ended with an exception");
}

// The child inherits the task, without which its own waits would have no world to go to; returning
// its handle starts it at once.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    promise_type& child = handle_.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    return handle_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineTask* task = h.promise().task;
    task->world->OnRoutineWait(*task, h, std::move(wait));
}

bool OwnerAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    owner = h.promise().task->owner;
    return false;  // resume at once
}

bool RoutineHandle::IsRunning() const { return world_ && world_->IsRoutineRunning(*this); }

void RoutineHandle::Stop() {
    if (world_) world_->StopRoutine(*this);
}

}  // namespace engine
