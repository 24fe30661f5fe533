/*
 * Forwards each show or hide call to the visibility controller on every listed object, in list
 * order, so that several panels act as one. The calls run through ForEachController and the event
 * getters through FirstEvent; both ask EnterCall first, which searches the composites for a way
 * back to this one and uses inCall_ to cut a ring. Events are not merged: a getter hands out the
 * event of the first listed panel that has a controller.
 */
#include "template/ui/ComposeCanvasElementVisibilityController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

#include <algorithm>
#include <functional>

namespace Mirefold {

// Callers test the result for null, which is how objects without a controller are skipped.
IUIVisibilityController* FindVisibilityController(const engine::SceneObject& object) {
    return object.GetComponent<IUIVisibilityController>();
}

void ComposeCanvasElementVisibilityController::Describe(
    engine::TypeBuilder<ComposeCanvasElementVisibilityController>& t) {
    t.Field("visibilityControllers", &ComposeCanvasElementVisibilityController::visibilityControllers,
            "panels driven together, in order; none may lead back to this one")
        .Acyclic();
    t.Operation("Show", &ComposeCanvasElementVisibilityController::Show);
    t.Operation("Hide", &ComposeCanvasElementVisibilityController::Hide);
    t.Operation("ShowImmediately", &ComposeCanvasElementVisibilityController::ShowImmediately);
    t.Operation("HideImmediately", &ComposeCanvasElementVisibilityController::HideImmediately);
}

namespace {

// Clears the composite's in-call mark however the call ends (a listener may throw).
class CallMark {
public:
    // With set false the guard touches the mark neither here nor at the end, so a call that did
    // not place the mark cannot clear it.
    explicit CallMark(bool& mark, bool set) : mark_(mark), set_(set) {
        if (set_) mark_ = true;
    }
    ~CallMark() {
        if (set_) mark_ = false;
    }
    // A copy would clear the mark when it died, while the original call was still running.
    CallMark(const CallMark&) = delete;
    CallMark& operator=(const CallMark&) = delete;

private:
    bool& mark_;
    bool set_;
};

}  // namespace

// Walks every composite reachable from this one. The seen list keeps a composite from being opened
// twice, so the walk also ends when it meets a ring that does not include this one: if A lists B,
// B lists C and C lists B, the answer is false for A and true for B.
bool ComposeCanvasElementVisibilityController::LeadsBackToItself() const {
    std::vector<const ComposeCanvasElementVisibilityController*> seen;
    std::vector<const ComposeCanvasElementVisibilityController*> open{this};
    while (!open.empty()) {
        const ComposeCanvasElementVisibilityController* composite = open.back();
        open.pop_back();
        for (const engine::Ref<engine::SceneObject>& element : composite->visibilityControllers) {
            const engine::SceneObject* object = element.Get();
            const auto* next = object ? dynamic_cast<const ComposeCanvasElementVisibilityController*>(
                                            FindVisibilityController(*object))
                                      : nullptr;
            if (!next) continue;
            if (next == this) return true;
            if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
            seen.push_back(next);
            open.push_back(next);
        }
    }
    return false;
}

// Composites may list composites. In a ring (its own object in its list, or a cycle of
// any length) a call would come back here and recurse until the stack runs out; the
// ring is broken where it closes, and said once. Outside a ring a listener may call
// back in as it likes.
bool ComposeCanvasElementVisibilityController::EnterCall(bool& marks) {
    // Stays false outside a ring, so the caller's CallMark leaves inCall_ alone and nested calls
    // go through.
    marks = false;
    if (!LeadsBackToItself()) return true;
    // First arrival in a ring: the assignment is also the result, so the caller proceeds and owns
    // the mark. If A and B list each other, A.Show() marks A, B marks itself, and the second
    // arrival at A is refused below.
    if (!inCall_) return marks = true;
    if (!cycleReported_) {
        engine::Log::Errorf("ComposeCanvasElementVisibilityController",
                            "'{}' is reached again through the panels it lists; the cycle is broken here",
                            Owner().Name());
        cycleReported_ = true;
    }
    return false;
}

void ComposeCanvasElementVisibilityController::ForEachController(
    const std::function<void(IUIVisibilityController&)>& call) {
    bool marks = false;
    if (!EnterCall(marks)) return;
    const CallMark mark(inCall_, marks);
    // Iterates over a copy, since a listener run by the call may edit the list and invalidate the
    // iteration. The copy holds references only, so each object is still looked up, and tested for
    // null, just before its turn.
    const std::vector<engine::Ref<engine::SceneObject>> elements = visibilityControllers;
    for (const engine::Ref<engine::SceneObject>& element : elements) {
        engine::SceneObject* object = element.Get();
        if (!object) continue;
        if (IUIVisibilityController* controller = FindVisibilityController(*object)) call(*controller);
    }
}

void ComposeCanvasElementVisibilityController::Show() {
    ForEachController([](IUIVisibilityController& c) { c.Show(); });
}
void ComposeCanvasElementVisibilityController::Hide() {
    ForEachController([](IUIVisibilityController& c) { c.Hide(); });
}
void ComposeCanvasElementVisibilityController::ShowImmediately() {
    ForEachController([](IUIVisibilityController& c) { c.ShowImmediately(); });
}
void ComposeCanvasElementVisibilityController::HideImmediately() {
    ForEachController([](IUIVisibilityController& c) { c.HideImmediately(); });
}

// The member pointer lets the four getters share one search. A listed composite answers with its
// own first panel. When no controller is found, or a ring is cut, unused_ gives the caller a valid
// reference all the same. The event is chosen at the time of the call, so reordering the list
// later does not move existing subscriptions.
SubscriptionEvent& ComposeCanvasElementVisibilityController::FirstEvent(
    SubscriptionEvent& (IUIVisibilityController::*get)()) {
    bool marks = false;
    if (!EnterCall(marks)) return unused_;
    const CallMark mark(inCall_, marks);
    for (const engine::Ref<engine::SceneObject>& element : visibilityControllers)
        if (engine::SceneObject* object = element.Get())
            if (IUIVisibilityController* c = FindVisibilityController(*object)) return (c->*get)();
    return unused_;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartShowEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnStartShowEvent);
}
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndShowEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnEndShowEvent);
}
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartHideEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnStartHideEvent);
}
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndHideEvent() {
    return FirstEvent(&IUIVisibilityController::GetOnEndHideEvent);
}

// Drops entries that are empty or have no controller; the empty test comes first because the
// second dereferences the entry. Rings are kept here and dealt with by EnterCall.
void ComposeCanvasElementVisibilityController::OnEdited() {
    std::erase_if(visibilityControllers, [](const engine::Ref<engine::SceneObject>& element) {
        return !element || !FindVisibilityController(*element);
    });
}

}  // namespace Mirefold
