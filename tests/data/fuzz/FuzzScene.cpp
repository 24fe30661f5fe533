// libFuzzer target for the whole game: each input is offered as a scene file beside the
// shipped assets, loaded into the headless world the executable builds (every engine,
// template and sample type, physics, animation, audio, interface, input) and played for a
// few seconds with taps, so the components' set-up code and first updates see it too.

#include "Runtime.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetFiles.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Application.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::string_view kScenePath = "scenes/Fuzz.scene.json";
constexpr int kFrames = 240;
constexpr int kTapEveryFrames = 7;

class DropLog final : public engine::LogSink {
public:
    void Write(const engine::LogRecord&) override {}
};

// The shipped assets with one more scene: the fuzzed input.
class OverlayAssetFiles final : public engine::AssetFiles {
public:
    OverlayAssetFiles(const engine::AssetFiles& base, std::string scene) : base_(base), scene_(std::move(scene)) {}

    bool Exists(std::string_view path) const override { return path == kScenePath || base_.Exists(path); }
    engine::AssetReadStatus Read(std::string_view path, size_t maxBytes, std::string& out,
                                 std::string& error) const override {
        if (path != kScenePath) return base_.Read(path, maxBytes, out, error);
        if (scene_.size() > maxBytes) {
            error = "too large";
            return engine::AssetReadStatus::TooLarge;
        }
        out = scene_;
        return engine::AssetReadStatus::Ok;
    }
    std::vector<std::string> List(std::string_view folder) const override {
        std::vector<std::string> files = base_.List(folder);
        if (std::string_view(kScenePath).starts_with(folder)) {
            files.emplace_back(kScenePath);
            std::sort(files.begin(), files.end());
        }
        return files;
    }

private:
    const engine::AssetFiles& base_;
    std::string scene_;
};

struct Setup {
    std::filesystem::path assets = app::FindAssetsRoot();
    engine::DiskAssetFiles files{assets};
    // One data folder per worker process, emptied for every input: no progress carries over.
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("whirlrun-fuzz-" + std::to_string(getpid()));
    DropLog drop;

    Setup() { engine::Log::AddSink(&drop); }
};

Setup& Shared() {
    static Setup* setup = new Setup();  // never destroyed: the worker exits from inside libFuzzer
    return *setup;
}

void PlayWithTaps(app::Runtime& runtime) {
    engine::Input& input = engine::Input::For(runtime.GetWorld());
    for (int frame = 0; frame < kFrames; ++frame) {
        const engine::Vector2 center = input.ScreenSize() * 0.5f;
        if (frame % kTapEveryFrames == 0) input.PushPress(center);
        if (frame % kTapEveryFrames == 1) input.PushRelease(center);
        if (!runtime.GetApplication().RunFrame()) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& setup = Shared();
    std::filesystem::remove_all(setup.dataDir);
    app::RuntimeOptions options;
    options.assetsRoot = setup.assets;
    options.dataDir = setup.dataDir;
    std::string scene(reinterpret_cast<const char*>(data), size);
    options.files = [&setup, &scene] { return std::make_unique<OverlayAssetFiles>(setup.files, std::move(scene)); };
    app::Runtime runtime(options);
    if (!runtime.Initialize()) {
        std::fprintf(stderr, "fuzz: the headless runtime did not start\n");
        std::abort();
    }
    if (runtime.LoadScene("Fuzz")) PlayWithTaps(runtime);
    return 0;
}
