/*
 * Keeps the registered canvases and drives their layout, pointer input and draw list.
 * OnSampleInput lays the canvases out, casts the stored pointer and passes the first hit to the
 * router; OnRender lays them out again and marks the draw list stale. DrawList then builds the
 * list on demand and returns the same one until the next OnRender. Each path that casts or builds
 * calls RebuildLayouts first, so it works on current rectangles.
 */
#include "engine/ui/UiSystem.hpp"

#include "DrawListBuilder.hpp"
#include "PointerRouter.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace engine {

UiSystem::UiSystem(World& world, UiSystemSettings settings)
    : world_(world), settings_(settings), router_(std::make_unique<ui::PointerRouter>()) {
    // Passing the settings through the setters gives the starting values the same lower limits as
    // later ones.
    SetScreenSize(settings_.screenSizePixels.x, settings_.screenSizePixels.y);
    SetDragThreshold(settings_.dragThresholdPixels);
    // Canvases enabled before the module existed could not register themselves.
    for (Canvas* canvas : world_.FindObjectsOfType<Canvas>())
        if (canvas->IsActiveAndEnabled()) AddCanvas(*canvas);
}

UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(float widthPixels, float heightPixels) {
    settings_.screenSizePixels = {Mathf::Max(widthPixels, 1.0f), Mathf::Max(heightPixels, 1.0f)};
}

void UiSystem::SetPointer(const UiPointer& pointer) {
    // Stored until OnSampleInput routes it; another call before then replaces it, press and
    // release edges included.
    pointer_ = pointer;
}

void UiSystem::SetDragThreshold(float pixels) {
    settings_.dragThresholdPixels = Mathf::Max(pixels, 0.0f);
}

bool UiSystem::IsPointerOverUI() const {
    return router_->IsOverUi();
}

SceneObject* UiSystem::ObjectUnderPointer() const {
    return router_->ObjectUnderPointer();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // Registering twice has no effect; a second entry would make RootCanvases return the canvas
    // twice.
    for (const Ref<Canvas>& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    // Also sweeps out references whose canvas is gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : canvases_)
        if (Canvas* canvas = c.Get();
            canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            out.push_back(canvas);
    // Lower sortOrder comes first, and the stable sort keeps registration order among equals.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::RebuildLayouts() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    for (Canvas* canvas : RootCanvases()) {
        RectTransform* root = canvas->Root();
        if (!root) {
            // Layouts are rebuilt several times a frame, so the id is remembered and each canvas
            // is warned about once.
            if (std::find(warnedCanvases_.begin(), warnedCanvases_.end(), canvas->Id()) ==
                warnedCanvases_.end()) {
                Log::Warningf("ui",
                              "Canvas on '{}' has no RectTransform on its object; nothing of it is "
                              "laid out, drawn or hit",
                              canvas->Owner().Name());
                warnedCanvases_.push_back(canvas->Id());
            }
            continue;
        }
        if (canvas->IsScreenSpace()) {
            // Driven, so that code reading the root's fields sees the screen it covers.
            const RectGeometry g = root->ResolveAsRoot();
            // With both anchors at zero, sizeDelta is the full size and the position is the
            // pivot's offset from the lower left corner: pivot (0.5, 0.5) on 800 by 600 gives
            // (400, 300).
            root->anchorMin = root->anchorMax = Vector2::Zero();
            root->sizeDelta = g.rect.Size();
            root->anchoredPosition = Vector2::Scale(root->pivot, g.rect.Size());
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    }
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(Vector2 screenPixels) {
    RebuildLayouts();
    return ui::Raycast(RootCanvases(), screenPixels);
}

const UiDrawList& UiSystem::BuildDrawList() {
    RebuildLayouts();
    ui::BuildDrawList(RootCanvases(), drawList_);
    drawList_.screenSizePixels = settings_.screenSizePixels;
    drawList_.frame = world_.GetTime().frameCount;
    // Lets DrawList reuse this result; a direct call to BuildDrawList still rebuilds it.
    drawListCurrent_ = true;
    return drawList_;
}

const UiDrawList& UiSystem::DrawList() {
    return drawListCurrent_ ? drawList_ : BuildDrawList();
}

void UiSystem::OnSampleInput() {
    RebuildLayouts();
    std::vector<UiRaycastHit> hits;
    if (pointer_.OnScreen()) hits = ui::Raycast(RootCanvases(), pointer_.positionPixels);
    // The router runs even when nothing is hit or the pointer is off screen, with null as the hit.
    // The pointer refers into the local hits vector, so it is valid only during this call.
    router_->Process(pointer_, hits.empty() ? nullptr : &hits.front(),
                     settings_.dragThresholdPixels);
    // Edges count once; a frame with no new pointer state keeps position and held.
    pointer_.down = pointer_.up = false;
}

void UiSystem::OnRender() {
    // Only the layout: game code and tools read rectangles between frames. Building the
    // list waits for someone to draw it.
    RebuildLayouts();
    // The next DrawList call will rebuild, picking up what changed since the last one.
    drawListCurrent_ = false;
}

}  // namespace engine
