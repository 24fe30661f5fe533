// What the interface costs a frame: the layout pass, the pointer's raycast and the draw
// list build, over a scrolling menu of buttons with labels.

#include "engine/core/Core.hpp"
#include "engine/ui/Ui.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace engine;

// The heap-allocated world keeps its address when a Menu is returned by value, so the plain `ui`
// pointer stays good; it borrows a module the world owns.
struct Menu {
    std::unique_ptr<World> world = std::make_unique<World>();
    UiSystem* ui = nullptr;
};

/// A screen canvas with `rows` buttons (rounded image + label) in a vertical list.
Menu MakeMenu(int rows) {
    Menu m;
    m.ui = &m.world->AddModule<UiSystem>(*m.world);
    m.ui->SetScreenSize(1080, 1920);
    SceneObject& canvas = m.world->CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    SceneObject& list = m.world->CreateObject("List", &canvas.GetTransform());
    RectTransform& listRect = list.AddComponent<RectTransform>();
    // Anchored across the full width of the parent's top edge; with the pivot also at the top, the
    // list grows downwards as the fitter sets its height.
    listRect.anchorMin = {0, 1};
    listRect.anchorMax = {1, 1};
    listRect.pivot = {0.5f, 1};
    VerticalLayoutGroup& group = list.AddComponent<VerticalLayoutGroup>();
    group.spacing = 8;
    group.controlChildWidth = group.childForceExpandWidth = true;
    list.AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < rows; ++i) {
        SceneObject& row = m.world->CreateObject("Row", &list.GetTransform());
        // Width 0 is left for the group to fill. At 96 high with 8 between, 20 rows need 20 * 96 +
        // 19 * 8 = 2072 units, more than the 1920 screen height.
        row.AddComponent<RectTransform>().sizeDelta = {0, 96};
        Image& image = row.AddComponent<Image>();
        image.sprite = UiSprite::RoundedRect;
        image.type = ImageType::Sliced;
        row.AddComponent<Button>();
        SceneObject& label = m.world->CreateObject("Label", &row.GetTransform());
        label.AddComponent<RectTransform>().StretchToParent();
        Text& text = label.AddComponent<Text>();
        text.text = "Weapon " + std::to_string(i);
        text.alignment = TextAnchor::MiddleCenter;
        text.fontSize = 36;
    }
    // One frame runs here so that first-frame work stays out of the timed loops.
    m.world->Frame(1.0f / 60);
    return m;
}

void UiBuildDrawList(benchmark::State& state) {
    Menu m = MakeMenu(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.ui->BuildDrawList().quads.data());
    // Counts rows as items, so the rates for 20 and 200 rows compare as cost per row.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UiBuildDrawList)->Name("Ui/BuildDrawList")->Arg(20)->Arg(200);

void UiInputPhase(benchmark::State& state) {
    Menu m = MakeMenu(static_cast<int>(state.range(0)));
    bool held = false;
    for (auto _ : state) {
        held = !held;  // alternate presses and releases over the first row
        // The position is 50 below the 1920 top edge and half-way across 1080, within the first
        // row's 96.
        m.ui->SetPointer({held, held, !held, {540, 1870}, false});
        m.ui->OnSampleInput();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UiInputPhase)->Name("Ui/InputPhase")->Arg(20)->Arg(200);

}  // namespace
