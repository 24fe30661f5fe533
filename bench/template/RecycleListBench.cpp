// What a recycling list of a million entries costs a frame: a view 100 units high over
// rows 20 units high, so that five or six holders are alive, as on a phone's long list.
// A settled frame and a dragged frame are the list's whole frame; the baseline is a plain
// component placing the same holders from a plain array of row offsets, which is the
// least a frame of such a list can do. Counter `bytesPerRow` is the heap the list keeps
// per entry once it has shown its first rows.

#if __has_include("template/ui/RecycleListView.hpp")

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/core/Core.hpp"
#include "engine/ui/Ui.hpp"
#include "template/ui/RecycleListView.hpp"

namespace {

using namespace engine;
using Mirefold::RecycleListView;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kView = 100;
constexpr float kRowHeight = 20;

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct OneTemplate : RecycleListView::IHandler {
    SceneObject* prefab = nullptr;
    SceneObject& GetPrefab(RecycleListView::Data) override { return *prefab; }
    void UpdateView(RecycleListView::Data data, SceneObject& holder) override {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(&holder);
    }
};

// A headless world holding the list, settled with its first rows shown in the middle of
// the entries.
struct ListScene {
    explicit ListScene(int rows) : values(static_cast<size_t>(rows)) {
        SceneObject& prefab = world.CreateObject("Row");
        prefab.AddComponent<RectTransform>().sizeDelta = {200, kRowHeight};
        prefab.SetActive(false);
        handler.prefab = &prefab;
        SceneObject& owner = world.CreateObject("List");
        owner.AddComponent<RectTransform>().sizeDelta = {200, kView};
        list = &owner.AddComponent<RecycleListView>();
        list->Init(handler);
        std::iota(values.begin(), values.end(), 0);
        std::vector<RecycleListView::Data> data;
        data.reserve(values.size());
        for (const int& v : values) data.push_back(&v);
        const size_t before = HeapInUse();
        list->AppendData(data);
        list->SetPositionTO(&values[values.size() / 2]);
        for (int i = 0; i < 3; ++i) world.Frame(kFrame);
        bytesPerRow = static_cast<double>(HeapInUse() - before) / rows;
    }

    void Report(benchmark::State& state) const {
        state.counters["holders"] = static_cast<double>(list->GetAllView().size());
        state.counters["bytesPerRow"] = bytesPerRow;
    }

    World world;
    OneTemplate handler;
    std::vector<int> values;
    RecycleListView* list = nullptr;
    double bytesPerRow = 0;
};

void RecycleListSettled(benchmark::State& state) {
    ListScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.world.Frame(kFrame);
    benchmark::DoNotOptimize(scene.list->Position());
    scene.Report(state);
}
BENCHMARK(RecycleListSettled)
    ->Name("Template/RecycleList")
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// A finger dragging 7 units a frame: rows keep entering and leaving the view, so holders
// are filled, laid out, measured and pooled as they go.
void RecycleListDragged(benchmark::State& state) {
    ListScene scene(static_cast<int>(state.range(0)));
    PointerEventData move;
    move.delta = {0, 7};
    scene.list->OnBeginDrag(move);
    for (auto _ : state) {
        scene.list->OnDrag(move);
        scene.world.Frame(kFrame);
    }
    scene.list->OnEndDrag(move);
    scene.Report(state);
}
BENCHMARK(RecycleListDragged)
    ->Name("Template/RecycleListDragged")
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// The least a settled frame can do: find the first row in view in a plain array of row
// offsets and place the holders of the rows in view, read their heights as the list
// does, in a component of the same world.
class PlainPlacer : public Component {
    WHIRL_TYPE(PlainPlacer, Component)

public:
    static void Describe(TypeBuilder<PlainPlacer>&) {}
    std::vector<double> offsets;  // where each row starts, one more for the end
    std::vector<RectTransform*> holders;
    float position = 0;

protected:
    void OnUpdate() override {
        const auto first = std::upper_bound(offsets.begin(), offsets.end(), position) - 1;
        auto row = static_cast<size_t>(first - offsets.begin());
        for (RectTransform* holder : holders) {
            benchmark::DoNotOptimize(holder->Size().y);
            holder->anchoredPosition = {holder->anchoredPosition.x,
                                        position - static_cast<float>(offsets[row++])};
        }
    }
};

void RecycleListBaseline(benchmark::State& state) {
    const auto rows = static_cast<size_t>(state.range(0));
    World world;
    SceneObject& owner = world.CreateObject("List");
    owner.AddComponent<RectTransform>().sizeDelta = {200, kView};
    auto& placer = owner.AddComponent<PlainPlacer>();
    placer.offsets.resize(rows + 1);
    for (size_t i = 0; i <= rows; ++i)
        placer.offsets[i] = static_cast<double>(i) * (kRowHeight + 1);
    placer.position = static_cast<float>(placer.offsets[rows / 2]);
    for (int i = 0; i < 6; ++i) {
        SceneObject& holder = world.CreateObject("Row", &owner.GetTransform());
        RectTransform& rect = holder.AddComponent<RectTransform>();
        rect.sizeDelta = {200, kRowHeight};
        placer.holders.push_back(&rect);
    }
    for (auto _ : state) world.Frame(kFrame);
    benchmark::DoNotOptimize(placer.holders.front()->anchoredPosition.y);
    state.counters["holders"] = static_cast<double>(placer.holders.size());
}
BENCHMARK(RecycleListBaseline)
    ->Name("Template/RecycleListBaseline")
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
