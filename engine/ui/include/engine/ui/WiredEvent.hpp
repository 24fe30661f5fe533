#pragma once
/// WiredEvent<Args...>: an interface event with two kinds of handler — listeners added by
/// code (as on an Event: identity, order, removal, destroyed targets skipped) and calls
/// wired in data (a CallList: target, named operation, optional argument). Raising calls
/// the listeners in order, then the wired calls in order; the data calls do not see the
/// event's arguments (they pass their own). In data the field is its list of calls:
///
///     {"type": "Button", "onClick": [
///         {"target": {"object": "Canvas/Shop", "component": "Panel"}, "operation": "Show"}]}
///
/// Only the wired calls are data: copying the event (cloning a template) copies the calls,
/// never the listeners, which belong to whoever added them. The holder owns the event;
/// the calls hold references only.

#include "engine/core/CallList.hpp"
#include "engine/core/Event.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
/// Raises wired calls with the guard every interface event shares: calls nested deeper
/// than kMaxWiredNesting (a button whose onClick clicks itself, two that click each other)
/// are refused with an error naming the holder instead of overflowing the stack.
/// Returns how many calls ran.
int RaiseWiredCalls(const CallList& calls, std::string_view holder);
inline constexpr int kMaxWiredNesting = 16;
}  // namespace detail

template <typename... Args>
class WiredEvent {
public:
    /// Designer-wired calls, raised after the listeners.
    CallList calls;

    WiredEvent() = default;
    /// Copies the wired calls only; see the header comment.
    WiredEvent(const WiredEvent& other) : calls(other.calls) {}
    WiredEvent& operator=(const WiredEvent& other) {
        calls = other.calls;
        return *this;
    }

    template <typename T>
    void Add(T* target, void (T::*method)(Args...)) {
        listeners_.Add(target, method);
    }
    template <typename T>
    void Remove(T* target, void (T::*method)(Args...)) {
        listeners_.Remove(target, method);
    }
    void Add(HandlerKey key, std::function<void(Args...)> fn) {
        listeners_.Add(key, std::move(fn));
    }
    void Remove(HandlerKey key) { listeners_.Remove(key); }
    /// Code listeners only.
    size_t ListenerCount() const { return listeners_.Count(); }
    void ClearListeners() { listeners_.Clear(); }

    /// Raises as `RaiseFrom` with a holder that names no one; prefer RaiseFrom in
    /// components so that a broken call says where it was wired.
    void Raise(Args... args) const { RaiseFrom({}, args...); }
    /// Listeners, then wired calls. `holder` names the event's owner in error lines
    /// ("Button on 'Play'"). Safe when a handler destroys the holder (and the event with
    /// it): the wired calls and the name are taken before any handler runs.
    void RaiseFrom(std::string_view holder, Args... args) const {
        const CallList wired = calls;
        const std::string where =
            holder.empty() ? std::string("an interface event") : std::string(holder);
        listeners_.Raise(args...);
        detail::RaiseWiredCalls(wired, where);
    }

private:
    Event<Args...> listeners_;
};

/// In data a WiredEvent is its list of calls, exactly as a CallList field.
template <typename... Args>
struct FieldTypeOf<WiredEvent<Args...>> {
    static const FieldType& Get() {
        static const FieldType f = [] {
            using E = WiredEvent<Args...>;
            FieldType t = FieldTypeFor<CallList>();
            t.copy = [](void* dst, const void* src) {
                static_cast<E*>(dst)->calls = static_cast<const E*>(src)->calls;
            };
            t.size = [](const void* p) { return static_cast<const E*>(p)->calls.calls.size(); };
            t.resize = [](void* p, size_t n) { static_cast<E*>(p)->calls.calls.resize(n); };
            t.at = [](void* p, size_t i) -> void* { return &static_cast<E*>(p)->calls.calls[i]; };
            return t;
        }();
        return f;
    }
};

}  // namespace engine
