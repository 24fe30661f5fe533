#pragma once
/// CentralSnapScrollView: a horizontal carousel whose row of elements repeats endlessly.
/// The element nearest the centre is central and drawn 2 x `zeroSpacing` wider, its
/// neighbours pushed outward. Dragging moves the row; a release coasts, losing `inertia`
/// units of per-frame speed each second, then snaps the nearest element to the centre in
/// `snapTime` seconds. Elements are not owned: they are the view's children (or a list
/// given to Init) and are placed from the view's horizontal centre. Lengths are canvas
/// units. The view needs at least two elements; with fewer, the one it has stays central.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/WiredEvent.hpp"

namespace engine {
class Canvas;
}

namespace Mirefold {

class CentralSnapScrollView : public engine::Component, public engine::DragHandler {
    WHIRL_TYPE(CentralSnapScrollView, engine::Component)

public:
    using Elements = std::vector<engine::Ref<engine::RectTransform>>;

    static void Describe(engine::TypeBuilder<CentralSnapScrollView>& t);

    float spacing = 300;      ///< between neighbouring slots
    float zeroSpacing = 300;  ///< extra room on each side of the central element
    float snapTime = 0.2f;    ///< seconds a snap takes, whatever its distance
    float inertia = 100;      ///< per-frame speed lost each second while coasting
    bool autoInit = true;     ///< fill from the direct children before the first frame
    /// Raised when another element becomes central; then IndexPositionChanged is called.
    engine::WiredEvent<> OnIndexChanged;
    std::function<void()> IndexPositionChanged;
    bool IsBlock = false;  ///< ignore drags and ScrollToItem while set

    /// Keeps the elements in this order (empty entries are left alone), scrolls to 0.
    void Init(const Elements& childElements);
    void ScrollToItem(const engine::RectTransform& viewItem);
    void SetPosition(const engine::RectTransform& viewItem);

    void OnBeginDrag(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;

    /// Null when no ancestor carries one.
    engine::Canvas* Canvas();
    int CurrentCentralIndex() const { return currentCentralIndex; }
    float Position() const { return position; }
    bool IsMoving() const { return snapCR.IsRunning(); }
    /// The elements left to right as last laid out.
    const Elements& ViewList() const { return viewList; }

protected:
    void OnStart() override;

private:
    float GetDragDelta(engine::Vector2 delta);
    void UpdateViewPosition();
    /// Places the element of slot `slot` (x from the centre before widening).
    void PlaceSlot(int slot, int offset, int count);
    void Widen(engine::RectTransform& element) const;
    void SetCentralIndex(int index);
    std::optional<int> CentralSlotFor(const engine::RectTransform& viewItem) const;
    void StartSnap(engine::Routine routine);
    engine::Routine EndDragSnapCR();
    engine::Routine SnapToIndexCR(int index);

    engine::RoutineHandle snapCR;
    engine::Ref<engine::Canvas> _canvas;
    Elements childElements;
    int currentCentralIndex = 0;
    int currentCentralViewIndex = 0;
    float position = 0;
    int zeroPaddingIndex = 0;
    float velocity = 0;
    bool initialised = false;  // displayList is absent until Init
    Elements displayList;
    Elements viewList;
};

}  // namespace Mirefold
