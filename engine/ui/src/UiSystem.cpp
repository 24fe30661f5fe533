#include "engine/ui/UiSystem.hpp"

#include "CanvasCache.hpp"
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

bool UiSystem::TookPress() const {
    return router_->TookPress();
}

void UiSystem::SetPressTakenListener(std::function<void()> listener) {
    pressTaken_ = std::move(listener);
}

SceneObject* UiSystem::ObjectUnderPointer() const {
    return router_->ObjectUnderPointer();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    for (const Registered& r : canvases_)
        if (r.canvas.Get() == &canvas) return;
    canvases_.push_back({Ref<Canvas>(&canvas), std::make_unique<ui::CanvasCache>()});
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_,
                  [&](const Registered& r) { return !r.canvas || r.canvas.Get() == &canvas; });
}

void UiSystem::CollectRoots() {
    roots_.clear();
    for (const Registered& r : canvases_)
        if (Canvas* canvas = r.canvas.Get();
            canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            roots_.push_back({canvas, r.cache.get()});
    // Stable by sort order (ties keep the enable order). An insertion sort: there are a
    // handful of canvases, and std::stable_sort would allocate its buffer every frame.
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t j = i; j > 0 && roots_[j].canvas->sortOrder < roots_[j - 1].canvas->sortOrder;
             --j)
            std::swap(roots_[j], roots_[j - 1]);
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const Registered& r : canvases_)
        if (Canvas* canvas = r.canvas.Get();
            canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            out.push_back(canvas);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::RebuildLayouts() {
    std::erase_if(canvases_, [](const Registered& r) { return !r.canvas; });
    CollectRoots();
    for (const Root& r : roots_) {
        RectTransform* root = r.canvas->Root();
        if (!root) {
            if (std::find(warnedCanvases_.begin(), warnedCanvases_.end(), r.canvas->Id()) ==
                warnedCanvases_.end()) {
                Log::Warningf("ui",
                              "Canvas on '{}' has no RectTransform on its object; nothing of it is "
                              "laid out, drawn or hit",
                              r.canvas->Owner().Name());
                warnedCanvases_.push_back(r.canvas->Id());
            }
            continue;
        }
        r.cache->Layout(*r.canvas, *root);
    }
}

void UiSystem::RaycastRoots(Vector2 screenPixels, std::vector<UiRaycastHit>& out) {
    out.clear();
    // Topmost canvas first; world canvases do not take the pointer.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if (it->canvas->IsScreenSpace() && it->canvas->Root())
            it->cache->Raycast(*it->canvas, screenPixels, out);
}

std::vector<UiRaycastHit> UiSystem::RaycastAll(Vector2 screenPixels) {
    RebuildLayouts();
    std::vector<UiRaycastHit> hits;
    RaycastRoots(screenPixels, hits);
    return hits;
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
    hits_.clear();
    if (pointer_.OnScreen()) RaycastRoots(pointer_.positionPixels, hits_);
    router_->Process(pointer_, hits_.empty() ? nullptr : &hits_.front(),
                     settings_.dragThresholdPixels);
    if (router_->TookPress() && pressTaken_) pressTaken_();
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
