#include "template/ui/Tabview.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "template/utils/CommonCoroutine.hpp"

namespace Mirefold {

namespace {
// A gap no longer than the step lands exactly on the goal: towards 300 with a step of 40, 0
// becomes 40 and 280 becomes 300. The test for zero length guards the division below.
engine::Vector2 MoveTowards(engine::Vector2 current, engine::Vector2 goal, float maxStep) {
    const engine::Vector2 gap{goal.x - current.x, goal.y - current.y};
    const float length = std::sqrt(gap.x * gap.x + gap.y * gap.y);
    if (length <= maxStep || length == 0) return goal;
    return {current.x + gap.x / length * maxStep, current.y + gap.y / length * maxStep};
}
}  // namespace

void Tabview::Describe(engine::TypeBuilder<Tabview>& t) {
    t.Field("rectTransforms", &Tabview::rectTransforms,
            "the pages in tab order, siblings under the view");
    t.Field("snappingTime", &Tabview::snappingTime, "seconds a slide takes").Range(0.001f, 60);
    t.Operation("ChangeTab", &Tabview::ChangeTab);
}

engine::RectTransform* Tabview::SelfRect() {
    if (!selfRect) selfRect = Owner().GetComponent<engine::RectTransform>();
    return selfRect.Get();
}

float Tabview::Width() {
    engine::RectTransform* self = SelfRect();
    return self ? self->Size().x : 0;
}

void Tabview::ChangeTab(int tab) {
    if (rectTransforms.empty()) return;  // no page to slide to
    const int to = std::clamp(tab, 0, GetTabCount() - 1);
    // Two slides at once would both own the page between them and leave two pages shown.
    if (animaitonIsRunning) FinishRunningSlide();
    if (to == currentTab) return;
    animaitonIsRunning = true;
    slideTo = to;
    slideCR = StartRoutine(
        CommonCoroutine::Wait(ChangeTabCR(currentTab, to), [this] { animaitonIsRunning = false; }));
}

void Tabview::FinishRunningSlide() {
    StopRoutine(slideCR);
    animaitonIsRunning = false;
    if (slideTo == currentTab) return;  // only its closing frame was left
    const size_t from = static_cast<size_t>(currentTab), to = static_cast<size_t>(slideTo);
    engine::RectTransform* fromTab = from < rectTransforms.size() ? rectTransforms[from].Get() : nullptr;
    engine::RectTransform* toTab = to < rectTransforms.size() ? rectTransforms[to].Get() : nullptr;
    if (!fromTab || !toTab) return;  // a page went missing: the slide had ended where it stood
    fromTab->anchoredPosition.x = currentTab < slideTo ? -Width() : Width();
    toTab->anchoredPosition.x = 0;
    toTab->GetTransform().SetAsLastSibling();
    currentTab = slideTo;
}

engine::Routine Tabview::ChangeTabCR(int from, int to) {
    const bool r2l = from < to;
    engine::RectTransform* fromTab = rectTransforms[static_cast<size_t>(from)].Get();
    engine::RectTransform* toTab = rectTransforms[static_cast<size_t>(to)].Get();
    if (!fromTab || !toTab) co_return;  // a page went missing
    // A page may be destroyed while the routine waits. The raw pointers are used after a wait only
    // once these references have been tested.
    const engine::Ref<engine::RectTransform> fromRef = fromTab, toRef = toTab;
    toTab->GetTransform().SetAsFirstSibling();
    fromTab->GetTransform().SetAsLastSibling();
    const engine::Vector2 fromStart{0, fromTab->anchoredPosition.y};
    // A higher tab enters from the right: at width 400 the new page goes from 400 to 0 and the old
    // one from 0 to -400. A lower tab mirrors this.
    const engine::Vector2 toStart{r2l ? Width() : -Width(), toTab->anchoredPosition.y};
    fromTab->anchoredPosition = fromStart;
    toTab->anchoredPosition = toStart;
    co_await engine::NextFrame();

    const auto goalOf = [&](engine::Vector2 start) {
        return engine::Vector2{start.x + (r2l ? -Width() : Width()), start.y};
    };
    float elapsed = 0;
    while (elapsed < snappingTime) {
        elapsed += DeltaTime();
        if (!fromRef || !toRef) co_return;
        // At width 400 and 0.5 s, a frame of 0.02 s moves each page by 16.
        const float step = Width() * DeltaTime() / snappingTime;
        fromTab->anchoredPosition = MoveTowards(fromTab->anchoredPosition, goalOf(fromStart), step);
        toTab->anchoredPosition = MoveTowards(toTab->anchoredPosition, goalOf(toStart), step);
        co_await engine::NextFrame();
    }
    if (!fromRef || !toRef) co_return;
    // Sets the final places outright, so rounding in the steps leaves no gap.
    fromTab->anchoredPosition = goalOf(fromStart);
    toTab->anchoredPosition = goalOf(toStart);
    toTab->GetTransform().SetAsLastSibling();
    // Reached only by a completed slide; if a page vanishes midway, the old tab stays current.
    currentTab = to;
    co_await engine::NextFrame();
}

}  // namespace Mirefold
