#pragma once
/// RecycleListView: a vertical list of any length in which only the entries near the
/// visible area own a holder object. Holders come from a pool per object template and go
/// back to it (inactive) when their entry leaves the view; the list never destroys them.
/// Entry data belongs to the caller and is matched by address; the handler and the drag
/// receivers are not owned and must outlive the list or be replaced first. Lengths are
/// canvas units, y up; `Position` is how far the content has moved up from its top.

#include <map>
#include <memory>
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

    /// One entry. Each occupies its measured height plus a 1-unit gap.
    class ViewItem {
    public:
        explicit ViewItem(Data d) : data(d) {}
        Data data;
        float height = 0;  ///< of the holder as last measured; 0 until shown
        engine::Ref<engine::RectTransform> rectTf;  ///< the holder showing it, if any
        float localPos = 0;                         ///< from the content's top to the entry's top

        float Height() const { return height + 1; }
        float LocalPos() const { return localPos; }
        void UpdateHeight();
        void UpdatePosition(float viewPos);
        void UpdateLocalPos(float newLocalPos) { localPos = newLocalPos; }
        /// The holder's object, now no longer this entry's; null without one.
        engine::SceneObject* GetObjectHolderForRecycle();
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
    int ItemCount() const { return static_cast<int>(items.size()); }
    /// Null when no ancestor carries one.
    engine::Canvas* Canvas();
    engine::RectTransform* SelfRectTf();
    bool IsAutoScrolling() const { return autoScroll; }
    bool IsDragging() const { return isDragging; }
    float EndDragVelocity() const { return endDragVelocity; }
    int LastFirstItemInVP() const { return lastFirstItemInVP; }
    const ViewItem& Item(int index) const { return *items.at(static_cast<size_t>(index)); }

protected:
    void OnUpdate() override;

private:
    float GetViewportLength();
    float GetDragDelta(engine::Vector2 delta);
    bool IsInViewPort(float lPos, float h, float viewPortL) const;
    bool IsInViewPort(const ViewItem& item, float viewPortL) const;
    engine::SceneObject& GetHolder(Data data);
    void CacheHolder(ViewItem& item);
    void Coast();
    /// Lays the entries out from the top; returns the content length.
    float LayoutPass(float viewPortL);
    void ShowItem(size_t index, float viewPortL);
    ViewItem* FindItem(Data data, size_t* index = nullptr);

    bool autoScroll = false;
    ViewItem* targetScroll = nullptr;  // one of `items`; cleared with them
    bool isDragging = true;
    float endDragVelocity = 0;  // units per frame
    float _position = 0;
    int lastFirstItemInVP = 0;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::RectTransform> _selfRectTf;
    std::vector<std::unique_ptr<ViewItem>> items;
    std::map<const engine::SceneObject*, std::vector<engine::Ref<engine::SceneObject>>> cache;
    IHandler* recursiveListViewHandler = nullptr;
};

}  // namespace Mirefold
