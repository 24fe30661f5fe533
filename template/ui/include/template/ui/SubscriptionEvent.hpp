#pragma once
/// SubscriptionEvent: a minimal listener list of callables without arguments. The same
/// listener may be subscribed more than once; Unsubscribe removes its last occurrence;
/// Invoke calls over the list as it was when the call began.

#include "engine/core/Event.hpp"

namespace Mirefold {

class SubscriptionEvent {
public:
    template <typename T>
    void Subscribe(T* target, void (T::*method)()) {
        sEvent.Add(target, method);
    }
    template <typename T>
    void Unsubscribe(T* target, void (T::*method)()) {
        sEvent.Remove(target, method);
    }
    /// A callable listener is known by its key.
    void Subscribe(engine::HandlerKey key, std::function<void()> listener) { sEvent.Add(key, std::move(listener)); }
    void Unsubscribe(engine::HandlerKey key) { sEvent.Remove(key); }
    void Invoke() const { sEvent.Raise(); }
    size_t Count() const { return sEvent.Count(); }

private:
    engine::Event<> sEvent;
};

}  // namespace Mirefold
