#include "template/ui/RecycleListView.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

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

// EntrySpans

void RecycleListView::EntrySpans::Append(size_t count) {
    heights.reserve(heights.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = heights.size();
        heights.push_back(0);
        if (entry % kBlock == 0) {
            PushBlock(1);
        } else {
            AddToBlock(entry / kBlock, 1);
        }
    }
}

void RecycleListView::EntrySpans::Insert(size_t at) {
    heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), 0.0f);
    RebuildTree();
}

void RecycleListView::EntrySpans::Clear() {
    heights.clear();
    tree.clear();
}

void RecycleListView::EntrySpans::SetHeight(size_t entry, float height) {
    // The order of max's arguments makes NaN give 0; without it the sums would be lost.
    height = std::isfinite(height) ? std::max(0.0f, height) : 0.0f;
    const double change = static_cast<double>(height) - heights[entry];
    if (change == 0) return;
    heights[entry] = height;
    AddToBlock(entry / kBlock, change);
}

double RecycleListView::EntrySpans::BlocksBefore(size_t block) const {
    double sum = 0;
    for (size_t node = block; node > 0; node &= node - 1) sum += tree[node - 1];
    return sum;
}

void RecycleListView::EntrySpans::AddToBlock(size_t block, double amount) {
    for (size_t node = block + 1; node <= tree.size(); node += node & (~node + 1))
        tree[node - 1] += amount;
}

void RecycleListView::EntrySpans::PushBlock(double total) {
    // A new last node covers its own block and the ones its lowest bit spans below it.
    const size_t node = tree.size() + 1;
    const size_t lowest = node & (~node + 1);
    tree.push_back(total + BlocksBefore(node - 1) - BlocksBefore(node - lowest));
}

void RecycleListView::EntrySpans::RebuildTree() {
    tree.assign((heights.size() + kBlock - 1) / kBlock, 0.0);
    for (size_t entry = 0; entry < heights.size(); ++entry)
        tree[entry / kBlock] += static_cast<double>(heights[entry]) + 1;
    for (size_t node = 1; node <= tree.size(); ++node) {
        const size_t parent = node + (node & (~node + 1));
        if (parent <= tree.size()) tree[parent - 1] += tree[node - 1];
    }
}

double RecycleListView::EntrySpans::Start(size_t entry) const {
    const size_t block = entry / kBlock;
    double start = BlocksBefore(block);
    for (size_t i = block * kBlock; i < entry; ++i) start += static_cast<double>(heights[i]) + 1;
    return start;
}

size_t RecycleListView::EntrySpans::FirstEndingAtOrAfter(double offset) const {
    if (std::isnan(offset)) return Size();
    // Descend the tree to the blocks that all end before the offset.
    size_t blocks = 0;
    double end = 0;
    for (size_t step = std::bit_floor(tree.size()); step > 0; step >>= 1) {
        if (blocks + step <= tree.size() && end + tree[blocks + step - 1] < offset) {
            blocks += step;
            end += tree[blocks - 1];
        }
    }
    for (size_t entry = blocks * kBlock; entry < heights.size(); ++entry) {
        end += static_cast<double>(heights[entry]) + 1;
        if (end >= offset) return entry;
    }
    return Size();
}

// RecycleListView

void RecycleListView::AppendData(const std::vector<Data>& data) {
    entries.insert(entries.end(), data.begin(), data.end());
    spans.Append(data.size());
}

void RecycleListView::InsertAt(int index, Data data) {
    const auto at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, entries.size());
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), data);
    spans.Insert(at);
    // Holders and the glide's target follow their entries down.
    for (Holder& holder : holders)
        if (holder.entry >= at) ++holder.entry;
    if (targetScroll != kNoTarget && targetScroll >= at) ++targetScroll;
}

void RecycleListView::ClearData() {
    while (!holders.empty()) CacheHolder(holders.front().entry);
    entries.clear();
    spans.Clear();
    // The glide's target went with the entries.
    autoScroll = false;
    targetScroll = kNoTarget;
    _position = 0;
}

bool RecycleListView::FindItem(Data data, size_t* index) const {
    const auto found = std::find(entries.begin(), entries.end(), data);
    if (found == entries.end()) return false;
    *index = static_cast<size_t>(found - entries.begin());
    return true;
}

void RecycleListView::ScrollTo(Data data) {
    size_t k = 0;
    if (!FindItem(data, &k)) return;
    autoScroll = true;
    targetScroll = k;
}

void RecycleListView::SetPositionTO(Data data) {
    size_t k = 0;
    if (!FindItem(data, &k)) return;
    lastFirstItemInVP = static_cast<int>(k);
    _position = LocalPosOf(k);
}

RecycleListView::ViewItem RecycleListView::Item(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        throw std::out_of_range("RecycleListView::Item: entry " + std::to_string(index) +
                                " of " + std::to_string(entries.size()));
    const auto entry = static_cast<size_t>(index);
    ViewItem item;
    item.data = entries[entry];
    item.height = spans.HeightOf(entry);
    item.localPos = LocalPosOf(entry);
    if (auto holder = FindHolder(entry); holder != holders.end()) item.rectTf = holder->rectTf;
    return item;
}

std::vector<engine::SceneObject*> RecycleListView::GetAllView() const {
    std::vector<engine::SceneObject*> views;
    for (const Holder& shown : holders) {
        if (!shown.rectTf) continue;
        engine::SceneObject* holder = &shown.rectTf->Owner();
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

bool RecycleListView::IsInViewPort(float lPos, float h, float viewPortL) const {
    return !IsAboveView(lPos, h) && !IsBelowView(lPos, viewPortL);
}

bool RecycleListView::IsInViewPort(size_t entry, float viewPortL) const {
    return IsInViewPort(LocalPosOf(entry), HeightOf(entry), viewPortL);
}

// Each is the negation of one half of the in-view test, so that a NaN position leaves
// every entry out of view.
bool RecycleListView::IsAboveView(float lPos, float h) const {
    const float bottom = _position - lPos - h;
    return !(bottom <= topRecycleDelayOffset);
}

bool RecycleListView::IsBelowView(float lPos, float viewPortL) const {
    const float top = _position - lPos;
    return !(top >= -viewPortL - botRecycleDelayOffset);
}

size_t RecycleListView::FirstNotAboveView() const {
    const size_t count = entries.size();
    if (std::isnan(_position)) return count;
    size_t entry = spans.FirstEndingAtOrAfter(static_cast<double>(_position) - topRecycleDelayOffset);
    // The sums are doubles and the test is in floats, as everywhere else in the list; at a
    // boundary the test decides.
    while (entry > 0 && !IsAboveView(LocalPosOf(entry - 1), HeightOf(entry - 1))) --entry;
    while (entry < count && IsAboveView(LocalPosOf(entry), HeightOf(entry))) ++entry;
    return entry;
}

std::vector<RecycleListView::Holder>::iterator RecycleListView::HoldersFrom(size_t entry) {
    return std::lower_bound(holders.begin(), holders.end(), entry,
                            [](const Holder& h, size_t e) { return h.entry < e; });
}

std::vector<RecycleListView::Holder>::iterator RecycleListView::FindHolder(size_t entry) {
    const auto at = HoldersFrom(entry);
    return at != holders.end() && at->entry == entry ? at : holders.end();
}

std::vector<RecycleListView::Holder>::const_iterator RecycleListView::FindHolder(
    size_t entry) const {
    auto at = std::lower_bound(holders.begin(), holders.end(), entry,
                               [](const Holder& h, size_t e) { return h.entry < e; });
    return at != holders.end() && at->entry == entry ? at : holders.end();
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

void RecycleListView::CacheHolder(size_t entry) {
    // An entry without a holder needs no pool, nor a handler to name one (entries may be
    // cleared before Init).
    const auto shown = FindHolder(entry);
    if (shown == holders.end()) return;
    const engine::Ref<engine::RectTransform> rectTf = shown->rectTf;
    holders.erase(shown);
    if (!rectTf) return;
    engine::SceneObject& holder = rectTf->Owner();
    holder.SetActive(false);
    cache[&recursiveListViewHandler->GetPrefab(entries[entry])].emplace_back(&holder);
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
    const Data data = entries[index];
    engine::SceneObject& holder = GetHolder(data);
    const engine::Ref<engine::RectTransform> rectTf = holder.GetComponent<engine::RectTransform>();
    if (!rectTf) {
        // Without a rectangle the entry cannot be measured or placed; the holder goes
        // back so that retrying next frame does not make a new one each time.
        engine::Log::Errorf("RecycleListView", "{}: holder '{}' has no RectTransform",
                            Owner().Name(), holder.Name());
        holder.SetActive(false);
        cache[&recursiveListViewHandler->GetPrefab(data)].emplace_back(&holder);
        return;
    }
    holders.insert(HoldersFrom(index), Holder{index, rectTf});
    recursiveListViewHandler->UpdateView(data, holder);
    // Twice: nested fitters settle only after their children have been sized once.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rectTf);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rectTf);
    const float oldHeight = HeightOf(index);
    spans.SetHeight(index, rectTf->Size().y);
    // Entries above the first visible one grow upward, so the visible ones stay put.
    if (static_cast<int>(index) < lastFirstItemInVP) _position += HeightOf(index) - oldHeight;
    if (index > 0 && !IsInViewPort(index - 1, viewPortL)) CacheHolder(index - 1);
}

void RecycleListView::MeasureHolders() {
    std::erase_if(holders, [](const Holder& h) { return !h.rectTf; });
    for (const Holder& shown : holders) spans.SetHeight(shown.entry, shown.rectTf->Size().y);
}

// Entries without a holder that are not in view need nothing done, and their offsets
// are the running sums, so the pass starts at the first entry not above the view and
// stops at the first one below it. Until an entry is shown nothing moves, so the holders
// before that first entry are out of view; a shown entry that moves the position moves
// every later entry with it, so once one is below the view all later ones are too.
float RecycleListView::LayoutPass(float viewPortL) {
    MeasureHolders();
    size_t entry = FirstNotAboveView();
    int looked = 0;
    while (!holders.empty() && holders.front().entry < entry) {
        CacheHolder(holders.front().entry);
        ++looked;
    }
    double lPos = spans.Start(entry);
    for (; entry < entries.size(); ++entry) {
        ++looked;
        const auto localPos = static_cast<float>(lPos);
        if (IsBelowView(localPos, viewPortL)) break;
        if (IsInViewPort(localPos, HeightOf(entry), viewPortL) && FindHolder(entry) == holders.end())
            ShowItem(entry, viewPortL);
        if (!IsInViewPort(localPos, HeightOf(entry), viewPortL)) CacheHolder(entry);
        lPos += HeightOf(entry);
    }
    // In entry order, as the pool hands out its last holder first.
    for (auto below = HoldersFrom(entry); below != holders.end(); below = HoldersFrom(entry)) {
        CacheHolder(below->entry);
        ++looked;
    }
    entriesLaidOut = looked;
    return static_cast<float>(spans.Total());
}

void RecycleListView::PlaceHolders() {
    for (const Holder& shown : holders) {
        if (!shown.rectTf) continue;  // destroyed at once by the handler
        engine::RectTransform& rect = *shown.rectTf;
        rect.anchoredPosition = {rect.anchoredPosition.x, _position - LocalPosOf(shown.entry)};
    }
}

void RecycleListView::OnUpdate() {
    if (entries.empty() || !recursiveListViewHandler) return;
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
        _position = std::max(0.0f, contentLength - viewPortL);
        endDragVelocity = 0;
        autoScroll = false;
    }
    PlaceHolders();
    if (autoScroll && targetScroll != kNoTarget) {
        if (IsInViewPort(targetScroll, viewPortL)) {
            autoScroll = false;
        } else {
            _position += DeltaTime() * viewPortL * SignOf(LocalPosOf(targetScroll) - _position) *
                         kGlideViewsPerSecond;
        }
    }
    const size_t first = FirstNotAboveView();
    if (first < entries.size() && !IsBelowView(LocalPosOf(first), viewPortL))
        lastFirstItemInVP = static_cast<int>(first);
}

}  // namespace Mirefold
