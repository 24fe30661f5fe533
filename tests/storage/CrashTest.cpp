// A writer killed with SIGKILL at random moments: while opening, mid-commit, mid-checkpoint.
// After every kill the file must open as it is (never moved aside) and hold the last value
// the writer saw acknowledged, or the one it was writing when it died.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "StoreTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/PersistentStore.hpp"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PersistentStore;
namespace fs = std::filesystem;

constexpr std::string_view kCounter = "counter";

// Writes first, first + 1, ... and reports each value once SetInt has returned true.
// A padding entry grows the -wal so the writer's own checkpoints come round now and then.
std::string CountForever(const fs::path& file, int32_t first, int reportFd) {
    auto store = PersistentStore::Open(file);
    const std::string padding(3000, 'p');
    for (int32_t value = first;; ++value) {
        if (!store->SetInt(kCounter, value)) return "a write failed";
        if (write(reportFd, &value, sizeof value) != sizeof value) return "report failed";
        store->SetString("padding" + std::to_string(value % 16), padding);
    }
}

struct KillResult {
    int32_t lastAcknowledged;
    int reports;
};

// The kill lands after the writer acknowledged `acknowledgedFirst` values (0: most likely
// while it opens the file) and a further random moment, so kills hit the middle of work on
// a fast disk and a slow one alike.
KillResult RunAndKill(const fs::path& file, int32_t floor, int acknowledgedFirst,
                      std::chrono::microseconds delay) {
    storetest::ChildProcess child(
        [&](int reportFd) { return CountForever(file, floor + 1, reportFd); });
    std::string reports = child.Read(acknowledgedFirst * sizeof(int32_t));
    std::this_thread::sleep_for(delay);
    child.Kill();
    reports += child.Wait().report;
    KillResult kill{floor, 0};
    const size_t whole = reports.size() / sizeof(int32_t) * sizeof(int32_t);
    for (size_t offset = 0; offset < whole; offset += sizeof(int32_t)) {
        std::memcpy(&kill.lastAcknowledged, reports.data() + offset, sizeof(int32_t));
        ++kill.reports;
    }
    return kill;
}

// Keeps a store open on the file until killed, so that no writer is ever the last to close
// it: the -wal then keeps growing across writers and their automatic checkpoints run (and
// get killed) too. A process of its own, as no store may be open here when forking.
std::unique_ptr<storetest::ChildProcess> HoldOpen(const fs::path& file) {
    auto holder = std::make_unique<storetest::ChildProcess>([&](int reportFd) {
        auto store = PersistentStore::Open(file);
        store->GetInt(kCounter, -1);
        if (write(reportFd, "o", 1) == 1) pause();
        return std::string();
    });
    EXPECT_EQ(holder->Read(1), "o");
    return holder;
}

// Half the kills happen with no other connection open, so each reopen recovers the file
// from its -wal alone; for the other half another process holds the file open.
TEST(Crash, KilledWritersNeverLoseAnAcknowledgedValue) {
    storetest::TempFolder folder;
    const fs::path file = engine::StoreFileIn(folder.Path());
    ASSERT_TRUE(PersistentStore::Open(file)->SetInt(kCounter, 0));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> acknowledgedFirst(0, 3);
    std::uniform_int_distribution<int> delayMicros(0, 1500);

    constexpr int kKills = 200;
    int32_t floor = 0;
    int acknowledged = 0;
    std::unique_ptr<storetest::ChildProcess> holder;
    for (int kill = 0; kill < kKills; ++kill) {
        if (kill == kKills / 2) holder = HoldOpen(file);
        const KillResult result = RunAndKill(file, floor, acknowledgedFirst(random),
                                             std::chrono::microseconds(delayMicros(random)));
        acknowledged += result.reports;

        LogCapture capture;
        auto reopened = PersistentStore::Open(file);
        const int32_t value = reopened->GetInt(kCounter, -1);
        ASSERT_GE(value, result.lastAcknowledged) << "kill " << kill << " lost a value";
        ASSERT_LE(value, result.lastAcknowledged + 1) << "kill " << kill;
        ASSERT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0)
            << "kill " << kill;
        ASSERT_TRUE(storetest::MovedAside(folder.Path()).empty()) << "kill " << kill;
        floor = value;
    }
    holder.reset();
    // The last writer may have died with its commit on disk but not yet in the shared index
    // the holder kept alive; the first open after the holder recovers it from the -wal. It
    // was never acknowledged, so either value is right.
    const int32_t last = PersistentStore::Open(file)->GetInt(kCounter, -1);
    EXPECT_GE(last, floor);
    EXPECT_LE(last, floor + 1);
    EXPECT_GE(acknowledged, kKills) << "the writers were meant to get work done";
}

}  // namespace
