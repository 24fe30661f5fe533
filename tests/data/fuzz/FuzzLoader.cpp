// libFuzzer target for the data loader. Each input is offered as a template, a data asset,
// a scene and project settings. Whatever loads is instantiated, cloned, saved and loaded
// again: a file that saves without problems must load back and save to the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../DataTestTypes.hpp"

namespace {

using namespace engine;

// Pushes one input through every loader over an in-memory file set and aborts when a saved result
// fails to load back or a template saves differently the second time. Each call builds its own
// files, database and world; the type registry and the log sink are shared by all calls. Problems
// reported while loading are collected but never checked, because malformed input is expected.
class DropLog final : public LogSink {
public:
    void Write(const LogRecord&) override {}
};

// Built on the first call and never deleted, so the reference stays valid for every database made
// from it.
const TypeRegistry& Types() {
    static TypeRegistry* types = [] {
        auto* r = new TypeRegistry();
        testing::RegisterDataTestTypes(*r);
        return r;
    }();
    return *types;
}

// Aborting is what makes libFuzzer record the input as a failure; the detail is printed first
// because nothing runs afterwards.
void Require(bool condition, const char* what, const std::string& detail) {
    if (condition) return;
    std::fprintf(stderr, "fuzz oracle failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

std::unique_ptr<MemoryAssetFiles> Files(const std::string& input) {
    auto files = std::make_unique<MemoryAssetFiles>();
    files->Set("templates/Fuzz.template.json", input);
    files->Set("data/Fuzz.asset.json", input);
    files->Set("scenes/Fuzz.scene.json", input);
    files->Set("templates/Battery.template.json",
               R"({"kind": "template", "root": {"name": "Battery",
      "components": [{"type": "Battery", "glow": {"object": "Glow"}}],
      "children": [{"name": "Glow", "components": [{"type": "Light"}]}]}})");
    files->Set("sounds/Hit.asset.json", R"({"kind": "asset", "type": "SoundClip"})");
    // Its next field points at the fuzzed asset, so loading levels/A also reaches the input
    // through a reference.
    files->Set(
        "levels/A.asset.json",
        R"({"kind": "asset", "type": "LevelStorage", "fields": {"next": {"asset": "data/Fuzz"}}})");
    return files;
}

void RoundTrip(AssetDatabase& db, MemoryAssetFiles& files, World& world, SceneObject& made) {
    const SavedText saved = SaveTemplate(made);
    // An object that saves with problems is outside the round-trip promise, so it is skipped.
    if (!saved.Ok()) return;
    files.Set("templates/Saved.template.json", saved.text);
    std::vector<std::string> problems;
    const ObjectTemplate* again = db.LoadTemplate("templates/Saved", &problems);
    Require(again != nullptr, "a saved template loads again",
            saved.text + (problems.empty() ? "" : problems[0]));
    // The second copy is compared as text, so a value lost or reordered by loading shows up as a
    // difference.
    const SavedText twice = SaveTemplate(Instantiate(world, *again));
    Require(twice.Ok() && twice.text == saved.text, "saving is stable",
            saved.text + "\n----\n" + twice.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DropLog drop;
    // The static initialiser adds the sink once per process, however many inputs follow.
    static bool installed = (Log::AddSink(&drop), true);
    (void)installed;
    // The explicit size keeps zero bytes inside the input.
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The test types keep what their hooks saw; start every input afresh.
    testing::HookProbe::Events().clear();
    testing::LevelStorage::EnableOrder().clear();

    auto owned = Files(input);
    // Moving the owner leaves the object where it is, so this reference can still add saved files
    // after the database takes over.
    MemoryAssetFiles& files = *owned;
    AssetDatabase db(std::move(owned), Types());
    std::vector<std::string> problems;
    {
        World world;
        if (const ObjectTemplate* t = db.LoadTemplate("templates/Fuzz", &problems)) {
            SceneObject& made = Instantiate(world, *t);
            // Clones the live object rather than the template, and the clone is still there when
            // the frame runs.
            Instantiate(made);
            RoundTrip(db, files, world, made);
            world.Frame(1.0f / 60.0f);
        }
        db.Load("data/Fuzz", &problems);
        db.Load("levels/A", &problems);
        if (Scene* scene = LoadScene(world, db, "scenes/Fuzz", &problems)) {
            const SavedText saved = SaveScene(*scene);
            if (saved.Ok()) {
                files.Set("scenes/Saved.scene.json", saved.text);
                // Scenes only have to load again; unlike templates, their text is not compared.
                Require(LoadScene(world, db, "scenes/Saved", &problems) != nullptr,
                        "a saved scene loads again", saved.text);
            }
            world.Frame(1.0f / 60.0f);
        }
    }
    ProjectSettings settings;
    ParseProjectSettings(input, "project.settings.json", settings, &problems);
    return 0;
}
