#pragma once
// A headless world with a UiSystem on an 800x600 screen, helpers that build elements by
// their pixel rectangles, and a pointer driven one frame at a time.

#include "engine/ui/Ui.hpp"
#include "support/WorldFixture.hpp"

#include <string>

namespace engine::testing {

/// A root canvas of `world` with its RectTransform.
inline Canvas& MakeCanvasIn(World& world, std::string name, int sortOrder = 0) {
    SceneObject& o = world.CreateObject(std::move(name));
    o.AddComponent<RectTransform>();
    Canvas& canvas = o.AddComponent<Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
}

/// An element under `parent` covering `rect` of the parent's rectangle, measured from
/// its bottom-left corner (with no scaling these are screen pixels on a root).
inline RectTransform& MakeRectIn(World& world, std::string name, Component& parent, UiRect rect) {
    SceneObject& o = world.CreateObject(std::move(name), &parent.GetTransform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vector2::Zero();
    rt.anchoredPosition = {rect.x, rect.y};
    rt.sizeDelta = {rect.width, rect.height};
    return rt;
}

class UiFixture : public WorldFixture {
protected:
    static constexpr float kWidth = 800, kHeight = 600;

    UiFixture() : ui_(GetWorld().AddModule<UiSystem>(GetWorld())) {
        ui_.SetScreenSize(kWidth, kHeight);
    }

    UiSystem& Ui() { return ui_; }

    Canvas& MakeCanvas(std::string name = "Canvas", int sortOrder = 0) {
        return MakeCanvasIn(GetWorld(), std::move(name), sortOrder);
    }

    /// See MakeRectIn.
    RectTransform& MakeRect(std::string name, Component& parent, UiRect rect) {
        return MakeRectIn(GetWorld(), std::move(name), parent, rect);
    }

    Image& MakeImage(std::string name, Component& parent, UiRect rect,
                     Color color = Color::White()) {
        Image& image = MakeRect(std::move(name), parent, rect).Owner().AddComponent<Image>();
        image.color = color;
        return image;
    }

    /// Sets the pointer and runs one frame.
    void Pointer(UiPointer pointer) {
        ui_.SetPointer(pointer);
        StepFrames(1);
    }
    void Press(Vector2 at) { Pointer({true, true, false, at, false}); }
    void Hold(Vector2 at) { Pointer({false, true, false, at, false}); }
    void Release(Vector2 at) { Pointer({false, false, true, at, false}); }
    void Hover(Vector2 at) { Pointer({false, false, false, at, true}); }
    void Tap(Vector2 at) {
        Press(at);
        Release(at);
    }

    std::string TopName(Vector2 at) {
        const auto hits = ui_.RaycastAll(at);
        return hits.empty() ? std::string("-") : hits.front().graphic->Owner().Name();
    }

private:
    UiSystem& ui_;
};

/// Records every pointer event its object receives as "name:Kind".
class PointerRecorder : public Component,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler,
                        public PointerEnterHandler,
                        public PointerExitHandler {
    WHIRL_TYPE(PointerRecorder, Component)

public:
    static void Describe(TypeBuilder<PointerRecorder>&) {}
    std::vector<std::string>* log = nullptr;

    void OnPointerDown(const PointerEventData&) override { Note("Down"); }
    void OnPointerUp(const PointerEventData&) override { Note("Up"); }
    void OnPointerClick(const PointerEventData&) override { Note("Click"); }
    void OnPointerEnter(const PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("Exit"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(Owner().Name() + ":" + what);
    }
};

/// Records drags with their deltas.
class DragRecorder : public Component, public DragHandler {
    WHIRL_TYPE(DragRecorder, Component)

public:
    static void Describe(TypeBuilder<DragRecorder>&) {}
    struct Entry {
        std::string kind;
        Vector2 delta, position, pressPosition;
    };
    std::vector<Entry> entries;

    void OnBeginDrag(const PointerEventData& e) override {
        entries.push_back({"Begin", e.delta, e.position, e.pressPosition});
    }
    void OnDrag(const PointerEventData& e) override {
        entries.push_back({"Drag", e.delta, e.position, e.pressPosition});
    }
    void OnEndDrag(const PointerEventData& e) override {
        entries.push_back({"End", e.delta, e.position, e.pressPosition});
    }
};

}  // namespace engine::testing
