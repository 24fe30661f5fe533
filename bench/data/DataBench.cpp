// The data module's costs: instantiating a loaded template (game code spawning things),
// and loading and checking a large level file.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>

#include "engine/core/Core.hpp"
#include "engine/data/Data.hpp"

namespace {

using namespace engine;

// The field names given in Describe are the JSON keys that ObjectText and the overrides in
// LevelText write, so a rename has to be made in both places.
class BenchHealth : public Component {
    WHIRL_TYPE(BenchHealth, Component)

public:
    static void Describe(TypeBuilder<BenchHealth>& t) {
        t.Field("hitPoints", &BenchHealth::hitPoints);
        t.Field("target", &BenchHealth::target);
    }
    int hitPoints = 10;
    Ref<BenchHealth> target;
};

class BenchLight : public Component {
    WHIRL_TYPE(BenchLight, Component)

public:
    static void Describe(TypeBuilder<BenchLight>& t) {
        t.Field("intensity", &BenchLight::intensity);
        t.Field("color", &BenchLight::color);
        // A reference to a Transform is written in the same form as the BenchHealth one, as an
        // object's name or path, though the two fields have different types.
        t.Field("follow", &BenchLight::follow);
    }
    float intensity = 1;
    Color color = Color::White();
    Ref<Transform> follow;
};

// Covers the fields that hold a list and a string, where the other two components have only
// numbers, a colour and references.
class BenchMover : public Component {
    WHIRL_TYPE(BenchMover, Component)

public:
    static void Describe(TypeBuilder<BenchMover>& t) {
        t.Field("speed", &BenchMover::speed);
        t.Field("path", &BenchMover::path);
        t.Field("label", &BenchMover::label);
    }
    float speed = 2;
    std::vector<Vector3> path;
    std::string label;
};

// The JSON picks components by these class names, so this has to run before a database built on
// the registry loads any of the texts.
void RegisterBenchTypes(TypeRegistry& r) {
    RegisterCoreTypes(r);
    RegisterDataTypes(r);
    r.Add<BenchHealth>();
    r.Add<BenchLight>();
    r.Add<BenchMover>();
}

// An object with the three components; references go to its parent's objects.
std::string ObjectText(const std::string& name, const std::string& sibling, int i) {
    // The text closes the component list but leaves the object itself open, so a caller can append
    // children; each caller must add the final brace. For i = 365 it gives x 365, rotation 5,
    // intensity 0.5, speed 1.5 and label obj365. An empty sibling makes both references null.
    return fmt::format(
        R"({{"name": "{}", "position": [{}, 0, 1], "rotation": [0, {}, 0], "components": [
  {{"type": "BenchHealth", "hitPoints": {}, "target": {}}},
  {{"type": "BenchLight", "intensity": 0.{}, "color": "#FF8800", "follow": {}}},
  {{"type": "BenchMover", "speed": {}.5, "path": [[0, 0, 0], [1, 0, {}]], "label": "obj{}"}}])",
        name, i, i % 360, i,
        sibling.empty() ? "null" : fmt::format(R"({{"object": "{}"}})", sibling), i % 10,
        sibling.empty() ? "null" : fmt::format(R"({{"object": "{}"}})", sibling), i % 7, i, i);
}

// 200 objects: a root with 19 groups of 10 and 9 loose children, each with 3 components.
std::string TemplateOf200() {
    std::string s =
        R"({"kind": "template", "root": )" + ObjectText("Root", "", 0) + R"(, "children": [)";
    // n numbers the objects across all the loops. The root takes 0 and the 19 groups of 10 take 1
    // to 190, which leaves 191 to 199 for the nine loose children.
    int n = 1;
    for (int g = 0; g < 19; ++g) {
        s += (g ? "," : "") + ObjectText(fmt::format("G{}", g), "", n++) + R"(, "children": [)";
        for (int c = 0; c < 9; ++c)
            s += (c ? "," : "") + ObjectText(fmt::format("C{}", c), fmt::format("G{}", g), n++) +
                 "}";
        s += "]}";
    }
    // C1 exists in every group, so the reference needs the path through G0 to name a single
    // object.
    for (; n < 200; ++n) s += "," + ObjectText(fmt::format("L{}", n), "G0/C1", n) + "}";
    return s + "]}}";
}

void Instantiate200(benchmark::State& state) {
    TypeRegistry types;
    RegisterBenchTypes(types);
    auto files = std::make_unique<MemoryAssetFiles>();
    files->Set("templates/Big.template.json", TemplateOf200());
    AssetDatabase db(std::move(files), types);
    const ObjectTemplate* t = db.LoadTemplate("templates/Big");
    // Stops the run if the generated text did not yield 200 objects with 3 components each, since
    // the item count below relies on that size.
    if (!t || t->ObjectCount() != 200 || t->ComponentCount() != 600) {
        state.SkipWithError("the template did not load as expected");
        return;
    }
    World world;
    for (auto _ : state) {
        SceneObject& made = Instantiate(world, *t);
        benchmark::DoNotOptimize(&made);
        state.PauseTiming();
        // A frame as the game would run one: it starts the new components, so the world's
        // start queue does not grow across iterations.
        world.Frame(0.001f);
        // Removing the copy in every iteration keeps the world at the same size, so later
        // iterations do not run in a fuller world. Like the frame, it happens while the clock is
        // paused.
        world.DestroyImmediate(made);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(Instantiate200)->Name("Data/Instantiate/200")->Unit(benchmark::kMicrosecond);

// Differs from Instantiate200 in its source: the copy is made from an object living in the world,
// not from the loaded template. The original stays for the whole run and only the copies are
// destroyed.
void InstantiateLive200(benchmark::State& state) {
    TypeRegistry types;
    RegisterBenchTypes(types);
    auto files = std::make_unique<MemoryAssetFiles>();
    files->Set("templates/Big.template.json", TemplateOf200());
    AssetDatabase db(std::move(files), types);
    World world;
    SceneObject& original = Instantiate(world, *db.LoadTemplate("templates/Big"));
    for (auto _ : state) {
        SceneObject& made = Instantiate(original);
        benchmark::DoNotOptimize(&made);
        state.PauseTiming();
        // A frame as the game would run one: it starts the new components, so the world's
        // start queue does not grow across iterations.
        world.Frame(0.001f);
        world.DestroyImmediate(made);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(InstantiateLive200)->Name("Data/InstantiateLive/200")->Unit(benchmark::kMicrosecond);

// A level: 2000 plain objects with three components each and references between them,
// plus 200 instances of a 10-object template with overrides.
std::string LevelText() {
    std::string s = R"({"kind": "scene", "objects": [)";
    for (int i = 0; i < 2000; ++i) {
        // Each object refers to the one before it and the first to nothing, so the references form
        // a chain through all 2000.
        const std::string sibling = i > 0 ? fmt::format("Obj{}", i - 1) : "";
        s += (i ? "," : "") + ObjectText(fmt::format("Obj{}", i), sibling, i) + "}";
    }
    // Prop7 stands at x 7, and its child C3 gets 7 hit points and Obj7 as target. The index stays
    // below 2000, so the target is always one of the objects written above.
    for (int i = 0; i < 200; ++i)
        s += fmt::format(
            R"(, {{"instance": "templates/Prop", "name": "Prop{}", "position": [{}, 0, 0],
  "overrides": {{"C3": {{"BenchHealth": {{"hitPoints": {}, )"
            R"("target": {{"object": "Obj{}"}}}}}}}}}})",
            i, i, i, i);
    return s + "]}";
}

std::string PropText() {
    std::string s =
        R"({"kind": "template", "root": )" + ObjectText("Prop", "", 0) + R"(, "children": [)";
    // Nine children and the root make the 10 objects counted per instance. C0 has no reference and
    // the others point to C0; C3 must exist because LevelText overrides it.
    for (int c = 0; c < 9; ++c)
        s += (c ? "," : "") + ObjectText(fmt::format("C{}", c), c ? "C0" : "", c) + "}";
    return s + "]}}";
}

void LoadAndValidate(benchmark::State& state) {
    TypeRegistry types;
    RegisterBenchTypes(types);
    // The texts are built once, outside the loop, so generating them is not timed.
    const std::string level = LevelText();
    const std::string prop = PropText();
    for (auto _ : state) {
        auto files = std::make_unique<MemoryAssetFiles>();
        files->Set("scenes/Level.scene.json", level);
        files->Set("templates/Prop.template.json", prop);
        // A new database for each iteration means that nothing loaded by the last one can be
        // reused.
        AssetDatabase db(std::move(files), types);
        std::vector<std::string> problems;
        if (!CheckScene(db, "scenes/Level", &problems)) {
            state.SkipWithError(problems.empty() ? "failed" : problems.front().c_str());
            return;
        }
    }
    // Only the level's text is counted; the much smaller prop file is loaded too but left out of
    // the byte rate.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(level.size()));
    state.counters["objects"] = 2000 + 200 * 10;
}
BENCHMARK(LoadAndValidate)->Name("Data/LoadAndValidate")->Unit(benchmark::kMillisecond);

// Unlike LoadAndValidate, this keeps one database and one world for all iterations and builds the
// scene in the world. The 4000 in the name is 2000 plain objects plus 200 instances of 10.
void LoadScene4000(benchmark::State& state) {
    TypeRegistry types;
    RegisterBenchTypes(types);
    auto files = std::make_unique<MemoryAssetFiles>();
    files->Set("scenes/Level.scene.json", LevelText());
    files->Set("templates/Prop.template.json", PropText());
    AssetDatabase db(std::move(files), types);
    World world;
    for (auto _ : state) {
        if (!LoadScene(world, db, "scenes/Level")) {
            state.SkipWithError("the level did not load");
            return;
        }
        state.PauseTiming();
        world.Frame(0.001f);  // the previous scene goes at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(LoadScene4000)->Name("Data/LoadScene/4000")->Unit(benchmark::kMillisecond);

}  // namespace
