#pragma once
/// StateMachine: a small state machine assembled in code. A Controller holds the
/// current State and forwards the per-frame Update to it; each State has one
/// Behaviour and an ordered list of outgoing Transitions, each fired by an Event.
/// A transition switches states synchronously, inside the call that fired its event.
///
/// Ownership: a State owns its Transitions; nothing else is owned. Behaviours and target
/// states are the caller's and must outlive the states that refer to them. Events and
/// transitions may end in either order: a Transition still subscribed when destroyed
/// unsubscribes itself if its event is still there. Single-threaded; the machine never
/// calls the engine.

#include "engine/core/Event.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace Mirefold::StateMachine {

class StateMachine {
public:
    StateMachine() = delete;

    /// What a state does while it is current.
    class Behaviour {
    public:
        virtual ~Behaviour() = default;
        bool Enabled() const { return enabled_; }
        virtual void Enable() { enabled_ = true; }
        virtual void Disable() { enabled_ = false; }
        virtual void Update() {}

    private:
        bool enabled_ = false;
    };

    /// A Behaviour made of three optional callbacks. Update runs onUpdate whether or not
    /// the behaviour is enabled.
    class ActionBehaviour : public Behaviour {
    public:
        using Action = std::function<void()>;
        ActionBehaviour() = default;
        ActionBehaviour(Action onEnable, Action onDisable, Action onUpdate);

        const Action& OnEnable() const { return onEnable_; }
        void SetOnEnable(Action action) { onEnable_ = std::move(action); }
        const Action& OnDisable() const { return onDisable_; }
        void SetOnDisable(Action action) { onDisable_ = std::move(action); }
        const Action& OnUpdate() const { return onUpdate_; }
        void SetOnUpdate(Action action) { onUpdate_ = std::move(action); }

        void Enable() override;
        void Disable() override;
        void Update() override;

    private:
        Action onEnable_;
        Action onDisable_;
        Action onUpdate_;
    };

    /// What fires a transition. Triggered is public for adding and removing handlers;
    /// only the event itself raises it.
    class Event {
    public:
        Event() = default;
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;
        virtual ~Event() = default;
        engine::Event<> Triggered;

        /// Expires when the event is destroyed; lets a transition outlive its event.
        std::weak_ptr<const void> Lifetime() const { return lifetime_; }

        bool Enabled() const { return enabled_; }
        virtual void Enable() { enabled_ = true; }
        virtual void Disable() { enabled_ = false; }
        virtual void Update() {}

    protected:
        /// Raises Triggered whether or not the event is enabled.
        void Trigger() { Triggered.Raise(); }

    private:
        bool enabled_ = false;
        std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    };

    /// Fires on every Update whose predicate holds; Enabled is not consulted, so a
    /// stopped state's predicates still fire but nothing listens to them.
    class PredicateEvent : public Event {
    public:
        explicit PredicateEvent(std::function<bool()> predicate);
        void Update() override;

    private:
        std::function<bool()> predicate_;
    };

    /// Fired by its owner; ignored while disabled.
    class ManualEvent : public Event {
    public:
        void InvokeTrigger();
    };

    class State {
    public:
        /// Whom a running state tells about a fired transition.
        class IEventCallback {
        public:
            virtual void StateChanged(State& targetState) = 0;

        protected:
            ~IEventCallback() = default;
        };

        /// An edge to targetState, fired by triggerEvent while subscribed. Not copyable or
        /// movable: its subscription is keyed by its address.
        class Transition {
        public:
            Transition(Event& triggerEvent, State& targetState);
            ~Transition();
            Transition(const Transition&) = delete;
            Transition& operator=(const Transition&) = delete;

            /// Raised with the transition itself when its event fires while subscribed.
            engine::Event<Transition&> EventTriggered;

            Event& TriggerEvent() const { return *triggerEvent_; }
            State& TargetState() const { return *targetState_; }
            /// Starts listening to the trigger event; each call adds one more subscription.
            void Sub();
            /// Takes out the last subscription; nothing when there is none.
            void UnSub();

        private:
            void OnTriggered();

            Event* triggerEvent_;
            std::weak_ptr<const void> eventLifetime_;
            State* targetState_;
            int subscriptions_ = 0;
        };
        using TransitionList = std::vector<std::unique_ptr<Transition>>;

        explicit State(Behaviour& behaviour);
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        engine::Event<State&> StateStarted;
        engine::Event<State&> StateEnded;

        Behaviour& GetBehaviour() const { return *behaviour_; }
        void SetBehaviour(Behaviour& behaviour) { behaviour_ = &behaviour; }
        /// Outgoing transitions in priority order. Change them only while the state is
        /// stopped: a running state's transitions are subscribed.
        TransitionList& Transitions() { return transitions_; }
        const TransitionList& Transitions() const { return transitions_; }
        void SetTransitions(TransitionList transitions) { transitions_ = std::move(transitions); }
        /// Appends a transition and returns it (the state owns it).
        Transition& AddTransition(Event& triggerEvent, State& targetState);

        /// Normally called only by a Controller. A null callback makes the state ignore
        /// its transitions.
        void Start(IEventCallback* callback);
        void Update();
        void Stop();

    private:
        void OnTransitionTrigger(Transition& transition);

        Behaviour* behaviour_;
        IEventCallback* eventCallback_ = nullptr;
        TransitionList transitions_;
    };
    using Transition = State::Transition;

    /// Holds the current state; Stop keeps it as CurrentState, stopped. A running state
    /// calls its controller back, so stop it (or let the state go first) before the
    /// controller is destroyed.
    class Controller : public State::IEventCallback {
    public:
        virtual ~Controller() = default;
        /// Null before the first Start.
        State* CurrentState() const { return currentState_; }
        void Start(State& state);
        void Stop();
        /// Called by the owner once per frame.
        void Update();
        void StateChanged(State& newState) override { Start(newState); }

    private:
        State* currentState_ = nullptr;
    };
};

}  // namespace Mirefold::StateMachine
