#pragma once
/// Event<Args...>: an ordered handler list. A handler has an identity (a target and a
/// member function, or an explicit key for a callable); adding appends, removing takes
/// out the last equal handler and ignores a missing one, and raising calls the
/// handlers in order over the list as it was when raising began. A handler whose
/// target object has been destroyed is skipped.
///
/// Raising allocates nothing: the list is shared with a raise in progress and copied
/// only when a handler is added or removed during that raise.

#include "engine/core/Object.hpp"

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

/// Identity of a handler that is not a member function: any pointer-sized key the
/// caller chooses (often the address of the subscriber).
struct HandlerKey {
    const void* owner = nullptr;
    uintptr_t discriminator = 0;
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

template <typename... Args>
class Event {
public:
    Event() : handlers_(std::make_shared<List>()) {}
    Event(const Event& other) : handlers_(std::make_shared<List>(*other.handlers_)) {}
    Event& operator=(const Event& other) {
        if (this != &other) handlers_ = std::make_shared<List>(*other.handlers_);
        return *this;
    }

    template <typename T>
    void Add(T* target, void (T::*method)(Args...)) {
        Mutable().push_back(MakeMember(target, method));
    }
    template <typename T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveLast(MemberIdentity(target, method));
    }
    void Add(HandlerKey key, std::function<void(Args...)> fn) {
        Handler h;
        h.identity = KeyIdentity(key);
        h.call = std::move(fn);
        Mutable().push_back(std::move(h));
    }
    void Remove(HandlerKey key) { RemoveLast(KeyIdentity(key)); }

    void Raise(Args... args) const {
        const std::shared_ptr<List> snapshot = handlers_;
        for (const Handler& h : *snapshot) {
            if (!h.lifetime.IsNull() && !Object::IsAlive(h.lifetime)) continue;
            h.call(args...);
        }
    }

    size_t Count() const { return handlers_->size(); }
    void Clear() { handlers_ = std::make_shared<List>(); }

private:
    struct Identity {
        unsigned char bytes[32] = {};
        friend bool operator==(const Identity& a, const Identity& b) {
            return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
        }
    };
    struct Handler {
        Identity identity;
        ObjectId lifetime;  // set when the target is an engine Object
        std::function<void(Args...)> call;
    };
    using List = std::vector<Handler>;

    template <typename T>
    static Identity MemberIdentity(T* target, void (T::*method)(Args...)) {
        static_assert(sizeof(target) + sizeof(method) + 1 <= sizeof(Identity::bytes));
        Identity id;
        id.bytes[0] = 1;
        std::memcpy(id.bytes + 1, &target, sizeof target);
        std::memcpy(id.bytes + 1 + sizeof target, &method, sizeof method);
        return id;
    }
    static Identity KeyIdentity(HandlerKey key) {
        Identity id;
        id.bytes[0] = 2;
        std::memcpy(id.bytes + 1, &key, sizeof key);
        return id;
    }
    template <typename T>
    static Handler MakeMember(T* target, void (T::*method)(Args...)) {
        Handler h;
        h.identity = MemberIdentity(target, method);
        if constexpr (std::is_base_of_v<Object, T>) h.lifetime = target->Id();
        h.call = [target, method](Args... a) { (target->*method)(a...); };
        return h;
    }

    List& Mutable() {
        if (handlers_.use_count() > 1) handlers_ = std::make_shared<List>(*handlers_);
        return *handlers_;
    }
    void RemoveLast(const Identity& id) {
        const List& current = *handlers_;
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i].identity == id) {
                List& list = Mutable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> handlers_;
};

}  // namespace engine
