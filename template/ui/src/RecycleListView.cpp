/*
 * Scrolls a vertical list whose entries hold a scene object only while they are in or near the
 * view. Drag handlers, coasting and glides change _position, the distance scrolled down the
 * content. OnUpdate then lays the entries out, limits _position to the content, places the holders
 * and notes the first entry in range for the next pass. Holders that leave the range go to a cache
 * keyed by prefab, from which GetHolder takes them again.
 */
#include "template/ui/RecycleListView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutRebuilder.hpp"

namespace Mirefold {

namespace {
// Coasting loses this many units of per-frame speed each second.
constexpr float kCoastingDeceleration = 60;
// A glide covers this many view heights per second.
constexpr float kGlideViewsPerSecond = 5;
// Drags within 60 degrees of vertical belong to the list.
constexpr float kOwnedDragCosine = 0.5f;

float SignOf(float x) {
    return x >= 0 ? 1.0f : -1.0f;
}
}  // namespace

void RecycleListView::Describe(engine::TypeBuilder<RecycleListView>& t) {
    t.Field("topRecycleDelayOffset", &RecycleListView::topRecycleDelayOffset,
            "units above the view an entry still keeps its holder")
        .Range(0, 100000);
    t.Field("botRecycleDelayOffset", &RecycleListView::botRecycleDelayOffset,
            "units below the view an entry still keeps its holder")
        .Range(0, 100000);
    t.Field("emitDragEvents", &RecycleListView::emitDragEvents,
            "pass mostly horizontal drags on to the receivers set by code");
    t.Operation("ClearData", &RecycleListView::ClearData);
}

// An entry without a holder keeps its last measured height, so the offsets of the entries after it
// still add up.
void RecycleListView::ViewItem::UpdateHeight() {
    if (rectTf) height = rectTf->Size().y;
}

// localPos counts down the content while y grows upward: an entry at 300 with 100 scrolled past
// gets y = -200.
void RecycleListView::ViewItem::UpdatePosition(float viewPos) {
    if (rectTf) rectTf->anchoredPosition = {rectTf->anchoredPosition.x, viewPos - localPos};
}

// Detaches the holder as it returns it, so a second call yields null and recycling the same entry
// twice does no harm.
engine::SceneObject* RecycleListView::ViewItem::GetObjectHolderForRecycle() {
    engine::SceneObject* holder = rectTf ? &rectTf->Owner() : nullptr;
    rectTf = nullptr;
    return holder;
}

void RecycleListView::AppendData(const std::vector<Data>& data) {
    for (Data d : data) items.push_back(std::make_unique<ViewItem>(d));
}

void RecycleListView::InsertAt(int index, Data data) {
    // A negative index is raised to 0 before the cast, which would otherwise turn it into a huge
    // value and insert at the end. In a list of 3, index 99 becomes 3.
    const auto at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<ViewItem>(data));
}

void RecycleListView::ClearData() {
    // Holders go back to the cache before the entries are destroyed, since the entries are what
    // lead to them.
    for (auto& item : items) CacheHolder(*item);
    items.clear();
    // The glide's target went with the entries.
    autoScroll = false;
    targetScroll = nullptr;
    _position = 0;
}

RecycleListView::ViewItem* RecycleListView::FindItem(Data data, size_t* index) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->data != data) continue;
        if (index) *index = i;
        return items[i].get();
    }
    return nullptr;
}

// Only sets the target; OnUpdate does the moving. The raw pointer survives insertions because each
// entry is allocated on its own, and ClearData resets it. Data that is not in the list leaves a
// running glide as it was.
void RecycleListView::ScrollTo(Data data) {
    if (ViewItem* item = FindItem(data)) {
        autoScroll = true;
        targetScroll = item;
    }
}

void RecycleListView::SetPositionTO(Data data) {
    size_t k = 0;
    if (!FindItem(data, &k)) return;
    // ShowItem compares against this index, so entries above the target that turn out taller shift
    // _position instead of pushing the target down.
    lastFirstItemInVP = static_cast<int>(k);
    float above = 0;
    // Uses the heights known so far: 50 and 70 before the third entry give a position of 120.
    for (size_t i = 0; i < k; ++i) above += items[i]->Height();
    _position = above;
}

std::vector<engine::SceneObject*> RecycleListView::GetAllView() const {
    std::vector<engine::SceneObject*> views;
    for (const auto& item : items) {
        if (!item->rectTf) continue;
        engine::SceneObject* holder = &item->rectTf->Owner();
        if (std::find(views.begin(), views.end(), holder) == views.end()) views.push_back(holder);
    }
    return views;
}

engine::Canvas* RecycleListView::Canvas() {
    if (!_canvas) _canvas = Owner().GetComponentInParent<engine::Canvas>(true);
    return _canvas.Get();
}

engine::RectTransform* RecycleListView::SelfRectTf() {
    if (!_selfRectTf) _selfRectTf = Owner().GetComponent<engine::RectTransform>();
    return _selfRectTf.Get();
}

float RecycleListView::GetViewportLength() {
    engine::RectTransform* self = SelfRectTf();
    return self ? self->Size().y : 0;
}

float RecycleListView::GetDragDelta(engine::Vector2 delta) {
    engine::Canvas* canvas = Canvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    // Turns pointer movement into canvas units: 30 at a scale factor of 1.5 moves the list by 20.
    return scale > 0 ? delta.y / scale : delta.y;
}

// Edges are measured from the view's top, upward positive. With _position 500, a view of 300 and
// no offsets, an entry at 450 of height 100 has top 50 and bottom -50 and is in range; one at 850
// has top -350 and is out. Touching an edge counts as in.
bool RecycleListView::IsInViewPort(float lPos, float h, float viewPortL) const {
    const float top = _position - lPos;
    const float bottom = top - h;
    return bottom <= topRecycleDelayOffset && top >= -viewPortL - botRecycleDelayOffset;
}

bool RecycleListView::IsInViewPort(const ViewItem& item, float viewPortL) const {
    return IsInViewPort(item.localPos, item.Height(), viewPortL);
}

engine::SceneObject& RecycleListView::GetHolder(Data data) {
    engine::SceneObject& prefab = recursiveListViewHandler->GetPrefab(data);
    // References to destroyed holders are popped and skipped until a live one turns up; a new
    // holder is made only when the pool runs out.
    auto pool = cache.find(&prefab);
    while (pool != cache.end() && !pool->second.empty()) {
        engine::Ref<engine::SceneObject> idle = pool->second.back();
        pool->second.pop_back();
        if (!idle) continue;  // destroyed by someone else while idle
        idle->SetActive(true);
        return *idle;
    }
    engine::SceneObject& holder = engine::Instantiate(prefab, &GetTransform(), false);
    holder.SetActive(true);  // a template kept in the scene is usually inactive
    return holder;
}

void RecycleListView::CacheHolder(ViewItem& item) {
    // An entry without a holder needs no pool, nor a handler to name one (entries may be
    // cleared before Init).
    engine::SceneObject* holder = item.GetObjectHolderForRecycle();
    if (!holder) return;
    holder->SetActive(false);
    // The handler must name the same prefab for this data as when the holder was taken, or the
    // holder lands in another prefab's pool.
    cache[&recursiveListViewHandler->GetPrefab(item.data)].emplace_back(holder);
}

void RecycleListView::OnBeginDrag(const engine::PointerEventData& eventData) {
    if (!IsEnabled()) return;
    const engine::Vector2 direction = eventData.delta.Normalized();
    const float alongUp = std::fabs(engine::Vector2::Dot(direction, engine::Vector2{0, 1}));
    // The absolute value treats up and down alike. A running glide refuses the drag, so the two
    // never move _position against each other.
    isDragging = alongUp > kOwnedDragCosine && !autoScroll;
    if (isDragging) {
        endDragVelocity = 0;
        return;
    }
    if (emitDragEvents && beginDragHandler) beginDragHandler->OnBeginDrag(eventData);
}

void RecycleListView::OnDrag(const engine::PointerEventData& eventData) {
    if (!isDragging) {
        if (emitDragEvents && dragHandler) dragHandler->OnDrag(eventData);
        return;
    }
    const float delta = GetDragDelta(eventData.delta);
    _position += delta;
    // The latest movement becomes the starting speed for Coast once the drag ends.
    endDragVelocity = delta;
}

void RecycleListView::OnEndDrag(const engine::PointerEventData& eventData) {
    // Has to read isDragging before the next line resets it: only a drag the list did not own is
    // passed on.
    if (emitDragEvents && endDragHandler && !isDragging) endDragHandler->OnEndDrag(eventData);
    isDragging = false;
}

void RecycleListView::Coast() {
    if (isDragging || autoScroll) return;
    // At speed 10 and a frame of 0.02 s the list loses 1.2 and moves 8.8. A speed of 1 would fall
    // below zero, so it stops instead of reversing.
    const float speed = std::fabs(endDragVelocity) - kCoastingDeceleration * DeltaTime();
    if (speed > 0) {
        const float sign = SignOf(endDragVelocity);
        endDragVelocity = sign * speed;
        _position += sign * speed;
    } else {
        endDragVelocity = 0;
    }
}

void RecycleListView::ShowItem(size_t index, float viewPortL) {
    ViewItem& item = *items[index];
    engine::SceneObject& holder = GetHolder(item.data);
    item.rectTf = holder.GetComponent<engine::RectTransform>();
    if (!item.rectTf) {
        // Without a rectangle the entry cannot be measured or placed; the holder goes
        // back so that retrying next frame does not make a new one each time.
        engine::Log::Errorf("RecycleListView", "{}: holder '{}' has no RectTransform",
                            Owner().Name(), holder.Name());
        holder.SetActive(false);
        cache[&recursiveListViewHandler->GetPrefab(item.data)].emplace_back(&holder);
        return;
    }
    // The content must be filled in before the rebuilds below, since the measured height depends
    // on it.
    recursiveListViewHandler->UpdateView(item.data, holder);
    // Twice: nested fitters settle only after their children have been sized once.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*item.rectTf);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*item.rectTf);
    // An entry above the first visible one that grows from 80 to 120 moves _position by 40.
    const float oldHeight = item.Height();
    item.UpdateHeight();
    // Entries above the first visible one grow upward, so the visible ones stay put.
    if (static_cast<int>(index) < lastFirstItemInVP) _position += item.Height() - oldHeight;
    // The shift above may have pushed the previous entry, already passed in this layout run, out
    // of range.
    if (index > 0 && !IsInViewPort(*items[index - 1], viewPortL)) CacheHolder(*items[index - 1]);
}

// Walks the entries from the top with a running offset and returns the content's total length.
float RecycleListView::LayoutPass(float viewPortL) {
    float lPos = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        ViewItem& item = *items[i];
        item.UpdateHeight();
        if (IsInViewPort(lPos, item.Height(), viewPortL)) {
            if (!item.rectTf) ShowItem(i, viewPortL);
        }
        item.UpdateLocalPos(lPos);
        // Tested again because ShowItem may have changed both the entry's height and _position.
        if (!IsInViewPort(item, viewPortL)) CacheHolder(item);
        lPos += item.Height();
    }
    return lPos;
}

void RecycleListView::OnUpdate() {
    if (items.empty() || !recursiveListViewHandler) return;
    Coast();
    if (_position < 0) {
        _position = 0;
        endDragVelocity = 0;
    }
    const float viewPortL = GetViewportLength();
    const float contentLength = LayoutPass(viewPortL);
    // The content's end above the view's bottom. This also catches a jump that carried
    // the whole content above the view, which would otherwise leave the list blank.
    if (_position - contentLength > -viewPortL) {
        // Content of 1000 in a view of 300 stops at 700; content shorter than the view stays at 0.
        _position = std::max(0.0f, contentLength - viewPortL);
        endDragVelocity = 0;
        // A glide cannot get past the end, so it finishes here even if its target is not yet in
        // range.
        autoScroll = false;
    }
    // Placing comes after the limits, so no frame shows an overscrolled list.
    for (auto& item : items) item->UpdatePosition(_position);
    if (autoScroll && targetScroll) {
        if (IsInViewPort(*targetScroll, viewPortL)) {
            autoScroll = false;
        } else {
            // A view of 400 and a frame of 0.02 s give a step of 40, seen when the holders are
            // next placed.
            _position += DeltaTime() * viewPortL * SignOf(targetScroll->localPos - _position) *
                         kGlideViewsPerSecond;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!IsInViewPort(*items[i], viewPortL)) continue;
        lastFirstItemInVP = static_cast<int>(i);
        break;
    }
}

}  // namespace Mirefold
