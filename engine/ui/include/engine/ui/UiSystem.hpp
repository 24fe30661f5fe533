#pragma once
/// UiSystem: the world module that lays out, routes the pointer to and draws every
/// interface canvas. Add one per world with world.AddModule<UiSystem>(world, settings);
/// the world owns it and it must not outlive the world. It keeps references to the
/// enabled root canvases (they register themselves) and owns the draw list.
///
/// What the platform does each frame, before World::Frame:
///     ui.SetScreenSize(widthPixels, heightPixels);   // when it changes
///     ui.SetPointer({down, held, up, positionPixels, hover});
/// and after World::Frame, hands ui.DrawList() to the renderer after the 3D view (see
/// UiDrawList.hpp for how to draw it). The list is built when it is first asked for after
/// this module's render phase, so a world nobody draws (headless) never builds one.
///
/// In the frame's input phase the module lays out every canvas, finds the graphic under
/// the pointer and delivers pointer events (PointerEvents.hpp); in the render phase it
/// lays out again, so rectangles read between frames show what the frame changed. A
/// canvas whose tree reads exactly as after its last pass, which changed nothing, is not
/// laid out again and keeps the hit targets gathered from it; fields written directly
/// count like any other change. What the pointer finds:
///   - the hit is the topmost raycast-target graphic under the pointer: screen canvases in
///     descending sort order, later siblings and children before earlier ones; inactive
///     objects, disabled graphics, areas clipped by a RectMask and groups that do not
///     block raycasts are passed over; a hit inside a group that is not interactable
///     catches the pointer but delivers nothing;
///   - a press goes to the nearest PointerDownHandler from the hit upwards; releasing
///     calls PointerUp there, and PointerClick on the nearest click handler of the press
///     when the release is over that same handler and no drag began;
///   - once a press moves `dragThresholdPixels` from where it began, the nearest
///     DragHandler of the press gets BeginDrag, Drag on every later frame the pointer
///     moves, and EndDrag at the release;
///   - PointerEnter and PointerExit go to the objects along the hit's ancestry as the
///     pointer comes onto and leaves them (a touch that lifts leaves everything);
///   - a press that lands on an element answering it (a down, click or drag handler from
///     the hit up, in an interactable group) is the interface's: TookPress says so for the
///     frame it began, and the press-taken listener hears it then, after the handlers,
///     still inside the input phase (the platform tells Input, so game code that reads the
///     primary pointer never sees that press). A press on a graphic nobody answers (a
///     label, a backdrop) is not taken;
///   - a press whose release never came (a frame with neither held nor up) ends there,
///     without a click, since where it lifted is unknown.
/// One pointer is tracked (the first touch, or the mouse).

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/UiDrawList.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class SceneObject;
namespace ui {
class CanvasCache;
class PointerRouter;
}  // namespace ui

/// The pointer as the platform saw it this frame. `down` and `up` are true in the one
/// frame the press begins or ends (both in a tap shorter than a frame); `held` while it is
/// pressed. `hover` says the pointer is on the screen while not pressed (a mouse); leave
/// it false for touches, so that a lifted finger leaves every element.
struct UiPointer {
    bool down = false;
    bool held = false;
    bool up = false;
    Vector2 positionPixels;  ///< origin at the bottom left
    bool hover = false;

    /// Pressed, being pressed or released this frame, or hovering.
    bool OnScreen() const { return down || held || up || hover; }
};

struct UiSystemSettings {
    Vector2 screenSizePixels{1280, 720};
    float dragThresholdPixels = 10;
};

struct UiRaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    /// False inside a group that is not interactable: the hit delivers no events.
    bool interactable = true;
};

class UiSystem final : public WorldModule {
public:
    explicit UiSystem(World& world, UiSystemSettings settings = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Platform input.
    /// Sizes below one pixel are raised to one.
    void SetScreenSize(float widthPixels, float heightPixels);
    Vector2 ScreenSize() const { return settings_.screenSizePixels; }
    /// The pointer for the coming input phase; the down and up edges are used once.
    void SetPointer(const UiPointer& pointer);
    const UiPointer& Pointer() const { return pointer_; }
    void SetDragThreshold(float pixels);
    float DragThreshold() const { return settings_.dragThresholdPixels; }

    // Queries for game code.
    /// True when the last input phase found a graphic under the pointer (game code that
    /// reacts to taps in the world ignores those).
    bool IsPointerOverUI() const;
    /// The press that began in the last input phase landed on an element that answers it.
    bool TookPress() const;
    /// Called in the input phase whenever TookPress becomes true (one listener; empty
    /// clears it). The listener must stay valid while the module lives.
    void SetPressTakenListener(std::function<void()> listener);
    /// The object of the graphic under the pointer at the last input phase, or null.
    SceneObject* ObjectUnderPointer() const;
    /// Every raycast-target graphic under a screen point, topmost first (lays out first).
    std::vector<UiRaycastHit> RaycastAll(Vector2 screenPixels);

    // Layout and drawing.
    /// Brings the layout of every enabled root canvas up to date: a canvas whose tree reads
    /// exactly as after its last pass, which changed nothing, is left as it is; any other
    /// gets a full pass.
    void RebuildLayouts();
    /// Lays out and rebuilds the draw list now.
    const UiDrawList& BuildDrawList();
    /// This frame's list: built now if it has not been since the last render phase
    /// (what the interface looked like then, unless code changed it in between). The
    /// reference stays valid until the next build.
    const UiDrawList& DrawList();

    // Canvas bookkeeping (Canvas calls these as it is enabled and disabled).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    /// Enabled root canvases in drawing order (ascending sort order, then enable order).
    std::vector<Canvas*> RootCanvases() const;

    void OnSampleInput() override;
    void OnRender() override;

private:
    struct Registered {
        Ref<Canvas> canvas;
        std::unique_ptr<ui::CanvasCache> cache;  // at a fixed address while registered
    };
    struct Root {
        Canvas* canvas;
        ui::CanvasCache* cache;
    };

    /// Fills roots_ with the enabled root canvases in drawing order.
    void CollectRoots();
    /// The hits under a point over roots_, laid out just before.
    void RaycastRoots(Vector2 screenPixels, std::vector<UiRaycastHit>& out);

    World& world_;
    UiSystemSettings settings_;
    UiPointer pointer_;
    std::vector<Registered> canvases_;
    std::vector<Root> roots_;          // scratch of CollectRoots, kept for its capacity
    std::vector<UiRaycastHit> hits_;   // scratch of the input phase
    std::function<void()> pressTaken_;
    std::unique_ptr<ui::PointerRouter> router_;
    UiDrawList drawList_;
    bool drawListCurrent_ = false;          // built since the last render phase
    std::vector<ObjectId> warnedCanvases_;  // canvases without a RectTransform, reported once
};

}  // namespace engine
