#include "template/ui/CentralSnapScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/MathUtil.hpp"
#include "engine/ui/Canvas.hpp"

namespace Mirefold {

namespace {
float SignOf(float x) {
    return x >= 0 ? 1.0f : -1.0f;
}
// Halves go to the even neighbour (the default floating-point rounding).
int Nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}
int Modulo(int value, int n) {
    return ((value % n) + n) % n;
}
// Moves a position outside [-limit, limit] back by the fewest whole cycles. A whole
// cycle puts every element back where it stood, so a wrap never moves a card: an
// overshoot o past -limit lands at cycle - limit - o, near +spacing. Worked in double
// so that a far position still lands inside.
float WrapIntoRow(float position, float limit, float cycle) {
    if (position >= -limit && position <= limit) return position;
    const double p = position;
    const double cycles = p < -limit ? std::ceil((-limit - p) / cycle) : -std::ceil((p - limit) / cycle);
    return static_cast<float>(std::clamp(p + cycles * cycle, double(-limit), double(limit)));
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void CentralSnapScrollView::Describe(engine::TypeBuilder<CentralSnapScrollView>& t) {
    // The layout divides by spacing, so its range starts above 0.
    t.Field("spacing", &CentralSnapScrollView::spacing, "units between neighbouring slots")
        .Range(1, 100000);
    t.Field("zeroSpacing", &CentralSnapScrollView::zeroSpacing,
            "extra units on each side of the central element")
        .Range(0, 100000);
    t.Field("snapTime", &CentralSnapScrollView::snapTime, "seconds a snap takes").Range(0.001f, 60);
    // With an inertia of 0 a coast would not slow down, so the range leaves 0 out.
    t.Field("inertia", &CentralSnapScrollView::inertia,
            "per-frame speed lost each second while coasting")
        .Range(0.001f, 100000);
    t.Field("autoInit", &CentralSnapScrollView::autoInit,
            "fill from the children before the first frame");
    t.Field("OnIndexChanged", &CentralSnapScrollView::OnIndexChanged,
            "another element became central");
    t.Field("IsBlock", &CentralSnapScrollView::IsBlock, "ignore drags and ScrollToItem");
}

void CentralSnapScrollView::OnStart() {
    if (!autoInit) return;
    Elements children;
    const engine::Transform& self = GetTransform();
    for (int i = 0; i < self.ChildCount(); ++i)
        children.emplace_back(self.Child(i).Owner().GetComponent<engine::RectTransform>());
    Init(children);
}

void CentralSnapScrollView::Init(const Elements& elements) {
    childElements = elements;
    displayList = elements;
    viewList = elements;
    // Set before the layout call, because UpdateViewPosition returns at once while it is false.
    initialised = true;
    position = 0;
    UpdateViewPosition();
}

engine::Canvas* CentralSnapScrollView::Canvas() {
    if (!_canvas) _canvas = Owner().GetComponentInParent<engine::Canvas>(true);
    return _canvas.Get();
}

float CentralSnapScrollView::GetDragDelta(engine::Vector2 delta) {
    engine::Canvas* canvas = Canvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    return scale > 0 ? delta.x / scale : delta.x;
}

void CentralSnapScrollView::UpdateViewPosition() {
    if (!initialised) return;
    viewList.clear();
    const int n = static_cast<int>(displayList.size());
    if (n < 2) {
        // No second slot to wrap to: the single element (if any) stays central.
        position = 0;
        zeroPaddingIndex = 0;
        if (n == 1) PlaceSlot(0, 0, 1);
        for (const auto& e : displayList)
            if (e) Widen(*e);
        currentCentralViewIndex = 0;
        SetCentralIndex(0);
        return;
    }
    const float s = spacing;
    const float a = s * static_cast<float>(n - 1);
    position = WrapIntoRow(position, a, s + a);
    const float p = position - a * 0.5f;
    const int b = Nearest(p / a);
    const int c = Nearest((p - static_cast<float>(b)) / s);
    const int offset = std::max(0, 1 - c / n) * n;
    float best = -1;
    for (int i = c; i < c + n; ++i) {
        const float x = s * static_cast<float>(i) - position;
        // x itself, not |x|: as x rises this keeps the slot nearest the centre, and of
        // two equally near the left one.
        if (best == -1 || x < best) {
            zeroPaddingIndex = i;
            best = std::fabs(x);
        }
        PlaceSlot(i, offset, n);
    }
    for (const auto& e : displayList)
        if (e) Widen(*e);
    currentCentralViewIndex = zeroPaddingIndex;
    SetCentralIndex(Modulo(zeroPaddingIndex + offset, n));
}

void CentralSnapScrollView::PlaceSlot(int slot, int offset, int count) {
    const engine::Ref<engine::RectTransform>& e =
        displayList[static_cast<size_t>(Modulo(slot + offset, count))];
    // Empty entries are added too, so neighbouring indexes in viewList stay neighbouring slots, as
    // CentralSlotFor requires.
    viewList.push_back(e);
    if (e)
        e->anchoredPosition = {spacing * static_cast<float>(slot) - position,
                               e->anchoredPosition.y};
}

// Reads the x that PlaceSlot has just written and shifts it, so it must run once per placement; a
// second run would shift again. With both spacings 300, x = 0 stays and gets width 900, x = 150
// moves to 300 with width 600, and x = 300 moves to 600 with width 300.
void CentralSnapScrollView::Widen(engine::RectTransform& element) const {
    const float x = element.anchoredPosition.x;
    const float t = std::clamp(std::fabs(x) / spacing, 0.0f, 1.0f);
    element.anchorMin.x = 0.5f;
    element.anchorMax.x = 0.5f;
    element.anchoredPosition.x += Lerp(0, zeroSpacing, t) * SignOf(x);
    element.sizeDelta.x = Lerp(2 * zeroSpacing + spacing, spacing, t);
}

void CentralSnapScrollView::SetCentralIndex(int index) {
    if (index == currentCentralIndex) return;
    // Stored before the event is raised, so listeners read the new index.
    currentCentralIndex = index;
    OnIndexChanged.RaiseFrom(Owner().Name());
    if (IndexPositionChanged) IndexPositionChanged();
}

std::optional<int> CentralSnapScrollView::CentralSlotFor(
    const engine::RectTransform& viewItem) const {
    const auto at = [&](const engine::RectTransform* e) {
        for (size_t i = 0; i < viewList.size(); ++i)
            if (viewList[i].Get() == e) return std::optional<int>(static_cast<int>(i));
        return std::optional<int>();
    };
    const std::optional<int> k = at(&viewItem);
    if (!k || static_cast<size_t>(currentCentralIndex) >= displayList.size()) return std::nullopt;
    const std::optional<int> m = at(displayList[static_cast<size_t>(currentCentralIndex)].Get());
    if (!m) return std::nullopt;
    // Converts list indexes to a slot number: with slots -1, 0, 1 and slot 0 central, the right
    // neighbour has k = 2 and m = 1, giving 2 + 0 - 1 = 1.
    return *k + currentCentralViewIndex - *m;
}

void CentralSnapScrollView::ScrollToItem(const engine::RectTransform& viewItem) {
    if (IsBlock) return;
    const std::optional<int> slot = CentralSlotFor(viewItem);
    if (!slot) return;
    StartSnap(SnapToIndexCR(*slot));
}

// Jumps without animation, and does so even while IsBlock is set.
void CentralSnapScrollView::SetPosition(const engine::RectTransform& viewItem) {
    const std::optional<int> slot = CentralSlotFor(viewItem);
    if (!slot) return;
    position = spacing * static_cast<float>(*slot);
    UpdateViewPosition();
}

void CentralSnapScrollView::StartSnap(engine::Routine routine) {
    // Two routines must not move `position` together, so the old one stops first.
    StopRoutine(snapCR);
    // A coast that ends at once has already stored its snap in snapCR.
    engine::RoutineHandle started = StartRoutine(std::move(routine));
    if (started.IsRunning()) snapCR = started;
}

void CentralSnapScrollView::OnBeginDrag(const engine::PointerEventData&) {
    StopRoutine(snapCR);
    // A press released without moving must not coast on the last gesture's speed.
    velocity = 0;
}

void CentralSnapScrollView::OnDrag(const engine::PointerEventData& eventData) {
    if (IsBlock) return;
    const float d = GetDragDelta(eventData.delta);
    // x falls as `position` rises, hence the minus: dragging 30 pixels right at scale 2 lowers
    // `position` by 15 and leaves a velocity of -15.
    position -= d;
    velocity = -d;
    UpdateViewPosition();
}

void CentralSnapScrollView::OnEndDrag(const engine::PointerEventData&) {
    StartSnap(EndDragSnapCR());
}

engine::Routine CentralSnapScrollView::EndDragSnapCR() {
    float speed = std::fabs(velocity);
    const float direction = SignOf(velocity);
    while (speed > 0) {
        co_await engine::NextFrame();
        // Speed is in units per frame but its loss is per second: from 15, with inertia 100 and
        // 0.02 s frames, the steps are 13, 11 and so on down to 1, then -1, which ends the loop.
        speed -= DeltaTime() * inertia;
        const float old = position;
        position += speed * direction;  // the last step may be a little negative
        UpdateViewPosition();
        // Ends the coast when a frame moves nothing, as with a single element, whose `position`
        // the layout resets to 0.
        if (position == old) speed = 0;
    }
    // This routine ends here; the handle now names the snap.
    snapCR = StartRoutine(SnapToIndexCR(currentCentralViewIndex));
}

// Distance and direction are fixed at the start and progress is counted in `moved`, because the
// layout may wrap `position` on the way and comparing it with `goal` would then mislead.
engine::Routine CentralSnapScrollView::SnapToIndexCR(int index) {
    const float goal = spacing * static_cast<float>(index);
    const float distance = std::fabs(goal - position);
    const float direction = SignOf(goal - position);
    float moved = 0;
    const float speed = distance / std::max(snapTime, 1e-6f);
    while (distance > moved) {
        co_await engine::NextFrame();
        // A distance of 300 in 0.2 s gives speed 1500, so a 0.05 s frame moves 75; the min keeps
        // the last step from passing the goal.
        const float step = std::min(DeltaTime() * speed, distance - moved);
        position += step * direction;
        moved += step;
        UpdateViewPosition();
    }
}

}  // namespace Mirefold
