// The store against a real file in a temp folder: a write is one durable transaction (WAL
// append plus fsync), a read one prepared lookup. Run with --benchmark_repetitions to get
// medians.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/PersistentStore.hpp"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "whirlrun-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    fs::path StoreFile() const { return engine::StoreFileIn(path_); }

private:
    fs::path path_;
};

// A store the size of a real game's: a few dozen settings beside the one under test.
std::unique_ptr<engine::PersistentStore> OpenFilledStore(const BenchFolder& folder) {
    auto store = engine::PersistentStore::Open(folder.StoreFile());
    for (int i = 0; i < 40; ++i) {
        store->SetFloat("AudioPreference__SETTING_" + std::to_string(i), 0.5f);
    }
    store->SetInt("PLAYER_ACHIEVED_LEVEL", 1);
    return store;
}

void StorageWrite(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenFilledStore(folder);
    int32_t level = 0;
    for (auto _ : state) {
        if (!store->SetInt("PLAYER_ACHIEVED_LEVEL", ++level)) state.SkipWithError("write failed");
    }
}
BENCHMARK(StorageWrite)->Name("Storage/Write")->Unit(benchmark::kMicrosecond);

void StorageRead(benchmark::State& state) {
    BenchFolder folder;
    auto store = OpenFilledStore(folder);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("PLAYER_ACHIEVED_LEVEL", -1));
    }
}
BENCHMARK(StorageRead)->Name("Storage/Read")->Unit(benchmark::kMicrosecond);

}  // namespace
