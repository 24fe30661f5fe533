#pragma once
/// RecycleListView: a vertical list of any length in which only the entries near the
/// visible area own a holder object. Holders come from a pool per object template and go
/// back to it (inactive) when their entry leaves the view; the list never destroys them.
/// Entry data belongs to the caller and is matched by address; the handler and the drag
/// receivers are not owned and must outlive the list or be replaced first. Lengths are
/// canvas units, y up; `Position` is how far the content has moved up from its top.
/// A frame costs what is near the view, not the list's length: the list keeps only each
/// entry's data and measured height (about 12 bytes) and running sums of the heights, so
/// where an entry starts and which entry an offset falls in cost O(log entries).

#include <map>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
class Canvas;
}

namespace Mirefold {

class RecycleListView : public engine::Component, public engine::DragHandler {
    WHIRL_TYPE(RecycleListView, engine::Component)

public:
    /// An entry's data: the caller's object, compared by address only.
    using Data = const void*;

    /// Supplied by the owning screen; it outlives the list or is replaced by Init.
    class IHandler {
    public:
        virtual ~IHandler() = default;
        /// The object template whose clones show `data`; equal templates share a pool.
        /// The template must carry a RectTransform and outlive the list.
        virtual engine::SceneObject& GetPrefab(Data data) = 0;
        virtual void UpdateView(Data data, engine::SceneObject& holder) = 0;
    };

    /// A copy of one entry as the list sees it now. Each entry occupies its measured height
    /// plus a 1-unit gap.
    class ViewItem {
    public:
        Data data = nullptr;
        float height = 0;  ///< of the holder as last measured; 0 until shown
        engine::Ref<engine::RectTransform> rectTf;  ///< the holder showing it, if any
        float localPos = 0;                         ///< from the content's top to the entry's top

        float Height() const { return height + 1; }
        float LocalPos() const { return localPos; }
    };

    static void Describe(engine::TypeBuilder<RecycleListView>& t);

    float topRecycleDelayOffset = 0;  ///< above the view, still counted visible
    float botRecycleDelayOffset = 0;  ///< below the view, still counted visible
    bool emitDragEvents = false;      ///< pass drags the list does not own on
    /// Receivers of drags the list does not own; not owned, may be null.
    engine::DragHandler* beginDragHandler = nullptr;
    engine::DragHandler* dragHandler = nullptr;
    engine::DragHandler* endDragHandler = nullptr;

    void Init(IHandler& handler) { recursiveListViewHandler = &handler; }
    void AppendData(const std::vector<Data>& data);
    /// `index` is clamped to [0, ItemCount].
    void InsertAt(int index, Data data);
    void ClearData();
    void ScrollTo(Data data);
    void SetPositionTO(Data data);
    std::vector<engine::SceneObject*> GetAllView() const;

    void OnBeginDrag(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;

    float Position() const { return _position; }
    void SetPosition(float position) { _position = position; }
    int ItemCount() const { return static_cast<int>(entries.size()); }
    /// Null when no ancestor carries one.
    engine::Canvas* Canvas();
    engine::RectTransform* SelfRectTf();
    bool IsAutoScrolling() const { return autoScroll; }
    bool IsDragging() const { return isDragging; }
    float EndDragVelocity() const { return endDragVelocity; }
    int LastFirstItemInVP() const { return lastFirstItemInVP; }
    /// Throws std::out_of_range for an index outside [0, ItemCount).
    ViewItem Item(int index) const;
    /// How many entries the last update looked at: those it found near the view and those
    /// that gave a holder back. Bounded by what is shown, however long the list is.
    int EntriesLaidOut() const { return entriesLaidOut; }

protected:
    void OnUpdate() override;

private:
    // Heights of the entries and running sums of their occupied lengths (height + 1), kept
    // per block of entries in a Fenwick tree, so a height change, an entry's start and the
    // entry at an offset cost O(log blocks + block size). Heights are kept >= 0, so starts
    // grow strictly with the index.
    class EntrySpans {
    public:
        size_t Size() const { return heights.size(); }
        float HeightOf(size_t entry) const { return heights[entry]; }
        /// Adds `count` entries of height 0 at the end.
        void Append(size_t count);
        /// Adds one entry of height 0 before `at`; O(entries).
        void Insert(size_t at);
        void Clear();
        /// Negative and NaN heights count as 0.
        void SetHeight(size_t entry, float height);
        /// The occupied length of the entries before `entry`.
        double Start(size_t entry) const;
        double Total() const { return Start(Size()); }
        /// The first entry whose end (start + occupied length) reaches `offset`; Size()
        /// when none does.
        size_t FirstEndingAtOrAfter(double offset) const;

    private:
        static constexpr size_t kBlock = 32;
        double BlocksBefore(size_t block) const;
        void AddToBlock(size_t block, double amount);
        void PushBlock(double total);
        void RebuildTree();

        std::vector<float> heights;
        std::vector<double> tree;  // Fenwick tree over the blocks' occupied lengths
    };

    // An entry that has a holder; `entry` is its index.
    struct Holder {
        size_t entry;
        engine::Ref<engine::RectTransform> rectTf;
    };

    float GetViewportLength();
    float GetDragDelta(engine::Vector2 delta);
    bool IsInViewPort(float lPos, float h, float viewPortL) const;
    bool IsInViewPort(size_t entry, float viewPortL) const;
    bool IsAboveView(float lPos, float h) const;
    bool IsBelowView(float lPos, float viewPortL) const;
    float HeightOf(size_t entry) const { return spans.HeightOf(entry) + 1; }
    float LocalPosOf(size_t entry) const { return static_cast<float>(spans.Start(entry)); }
    /// The first entry not wholly above the view; ItemCount when there is none.
    size_t FirstNotAboveView() const;
    engine::SceneObject& GetHolder(Data data);
    void CacheHolder(size_t entry);
    /// The first holder of an entry at or after `entry`.
    std::vector<Holder>::iterator HoldersFrom(size_t entry);
    std::vector<Holder>::iterator FindHolder(size_t entry);
    std::vector<Holder>::const_iterator FindHolder(size_t entry) const;
    void Coast();
    /// Re-measures the entries that have holders and forgets holders destroyed by others.
    void MeasureHolders();
    /// Lays out the entries near the view; returns the content length.
    float LayoutPass(float viewPortL);
    void ShowItem(size_t index, float viewPortL);
    void PlaceHolders();
    bool FindItem(Data data, size_t* index) const;

    static constexpr size_t kNoTarget = static_cast<size_t>(-1);

    bool autoScroll = false;
    size_t targetScroll = kNoTarget;  // index of the entry glided to
    bool isDragging = true;
    float endDragVelocity = 0;  // units per frame
    float _position = 0;
    int lastFirstItemInVP = 0;
    int entriesLaidOut = 0;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::RectTransform> _selfRectTf;
    std::vector<Data> entries;
    EntrySpans spans;
    std::vector<Holder> holders;  // in entry order; a handful, those near the view
    std::map<const engine::SceneObject*, std::vector<engine::Ref<engine::SceneObject>>> cache;
    IHandler* recursiveListViewHandler = nullptr;
};

}  // namespace Mirefold
