#pragma once
/// Routines: C++20 coroutines that run across frames. A function returning `Routine`
/// does nothing until a component starts it (Component::StartRoutine); the start runs
/// its first step inside the call, up to its first wait. Inside, `co_await` one of:
///
///     co_await NextFrame();                 // resumes at the next frame's routine slot
///     co_await WaitSeconds(0.5f);           // game time: stands still at time scale 0
///     co_await WaitRealSeconds(0.5f);       // unscaled time
///     co_await WaitUntil([&] { return done; });   // tested once per frame
///     co_await WaitWhile([&] { return busy; });
///     co_await EndOfFrame();                // after rendering, before destructions
///     co_await OtherRoutine();              // starts it at once; resumes when it ends
///     Component& self = co_await ThisRoutineOwner();   // no wait: the owner
///
/// Timed and frame waits are due from the next frame on, never inside the call that
/// began them. A routine belongs to the component that started it; its frame (and
/// anything it awaits) is destroyed when it finishes or is stopped.

#include "engine/core/CoroutineSupport.hpp"
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class World;
class Component;
struct RoutineTask;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : uint8_t { NextFrame, GameSeconds, RealSeconds, Predicate, EndOfFrame };
    Kind kind = Kind::NextFrame;
    bool invertPredicate = false;  // WaitWhile
    double until = 0;              // absolute time for the timed kinds
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool IsValid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from another routine: the child starts at once and the
    // parent resumes as soon as the child finishes.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class World;
    Handle Release() { return std::exchange(handle_, {}); }
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Awaitable for every kind of wait.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
inline WaitAwaiter MakeWait(RoutineWait::Kind kind, double seconds = 0, std::function<bool()> predicate = {},
                            bool invert = false) {
    WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.until = seconds;
    a.wait.predicate = std::move(predicate);
    a.wait.invertPredicate = invert;
    return a;
}
}  // namespace detail

inline WaitAwaiter NextFrame() { return detail::MakeWait(RoutineWait::Kind::NextFrame); }
inline WaitAwaiter EndOfFrame() { return detail::MakeWait(RoutineWait::Kind::EndOfFrame); }
/// Seconds are added to the clock's value when the wait begins.
inline WaitAwaiter WaitSeconds(float seconds) {
    return detail::MakeWait(RoutineWait::Kind::GameSeconds, seconds);
}
inline WaitAwaiter WaitRealSeconds(float seconds) {
    return detail::MakeWait(RoutineWait::Kind::RealSeconds, seconds);
}
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return detail::MakeWait(RoutineWait::Kind::Predicate, 0, std::move(predicate));
}
inline WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return detail::MakeWait(RoutineWait::Kind::Predicate, 0, std::move(predicate), true);
}

/// `Component& self = co_await ThisRoutineOwner();` gives a routine the component it
/// runs on (its clock, its world) without suspending it.
struct OwnerAwaiter {
    Component* owner = nullptr;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    Component& await_resume() const noexcept { return *owner; }
};
inline OwnerAwaiter ThisRoutineOwner() { return {}; }

/// Names a started routine so it can be stopped. Copyable; empty when nothing started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// Stops the routine and what it awaits; harmless when it already ended.
    void Stop();
    void Reset() { *this = RoutineHandle(); }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class World;
    RoutineHandle(World* world, uint32_t slot, uint32_t generation)
        : world_(world), slot_(slot), generation_(generation) {}
    World* world_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
