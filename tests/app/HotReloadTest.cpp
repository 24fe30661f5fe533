// Watching the assets folder and reloading the running game from changed data files.

#include "FileWatcher.hpp"
#include "HotReload.hpp"
#include "Runtime.hpp"
#include "SampleLevel.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Application.hpp"
#include "engine/storage/PersistentStore.hpp"
#include "template/flow/StateGameController.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace app {
namespace {

class ScratchFolder : public ::testing::Test {
protected:
    // Only the name is made here; the folder appears with the first Write or in a derived SetUp.
    // The random part keeps parallel runs apart.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("whirlrun-watch-" + std::to_string(std::random_device{}()));
    void TearDown() override { std::filesystem::remove_all(root); }

    // Replaces the whole file and creates its parent folders first. The stream is a temporary, so
    // the file is flushed and closed before the next statement, and a poll after this call finds
    // the complete text.
    void Write(const std::filesystem::path& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::trunc) << text;
    }
};

using FileWatcherTest = ScratchFolder;

TEST_F(FileWatcherTest, ReportsAddedChangedAndRemovedFilesOnce) {
    Write("levels/A.asset.json", "{}");
    Write("levels/B.asset.json", "{}");
    // The constructor takes the starting picture, so the two files written before it are not
    // reported as added.
    FileWatcher watcher(root);
    EXPECT_TRUE(watcher.Changes().empty());

    Write("levels/A.asset.json", "{ }");  // a size change: seen even within the clock's grain
    Write("scenes/New.scene.json", "{}");
    std::filesystem::remove(root / "levels/B.asset.json");
    // One call reports all three kinds of change in a single list ordered by path, with nothing to
    // tell them apart: A was changed, B removed and New added.
    EXPECT_EQ(watcher.Changes(),
              (std::vector<std::string>{"levels/A.asset.json", "levels/B.asset.json", "scenes/New.scene.json"}));
    EXPECT_TRUE(watcher.Changes().empty());

    // Same size, later time: an editor saving a one-character fix.
    const auto before = std::filesystem::last_write_time(root / "levels/A.asset.json");
    // Writes the same three characters again, so neither size nor content differs. The time is
    // then set two seconds past the old one, because the write itself could fall within the same
    // clock tick.
    Write("levels/A.asset.json", "{ }");
    std::filesystem::last_write_time(root / "levels/A.asset.json", before + std::chrono::seconds(2));
    EXPECT_EQ(watcher.Changes(), (std::vector<std::string>{"levels/A.asset.json"}));
}

// The running game on a copy of the shipped assets, which the tests edit.
class HotReloadTest : public ScratchFolder {
protected:
    std::unique_ptr<Runtime> runtime;
    std::ostringstream report;

    void SetUp() override {
        // The recursive copy creates the assets folder but not the folders above it, so root has
        // to exist first.
        std::filesystem::create_directories(root);
        std::filesystem::copy(FindAssetsRoot(), root / "assets", std::filesystem::copy_options::recursive);
        RuntimeOptions options;
        options.assetsRoot = root / "assets";
        options.dataDir = root / "data";
        runtime = std::make_unique<Runtime>(options);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs,
        // possibly with a runtime that never initialized.
        ASSERT_TRUE(runtime->Initialize());
        ASSERT_TRUE(runtime->LoadScene("TapSample"));
        runtime->GetApplication().RunFrames(5);
    }
    void TearDown() override {
        // The runtime's data folder lies under root, so the runtime is destroyed before the base
        // class deletes the tree.
        runtime.reset();
        ScratchFolder::TearDown();
    }
    // Looks the controller up afresh on each call, since a reload builds a new one. A pointer kept
    // from before a reload is good only for comparing, not for use. Gives null when the world has
    // no controller.
    Mirefold::StateGameController* Loop() {
        return runtime->GetWorld().FindObjectOfType<Mirefold::StateGameController>();
    }
    // Warmup asks for a number of taps; the edit shows in the level loaded after a reload.
    void SetWarmupTaps(const std::string& value) {
        // The value is pasted into the JSON as it stands, so 40 becomes a number, while "many"
        // with its own quotes becomes a string in a number field and makes the template fail to
        // load.
        Write("assets/templates/Warmup.template.json",
              R"({"kind": "template", "root": {"name": "Warmup", "components": [{"type": "SampleTapLevel", "tapsToWin": )" +
                  value + R"(, "timeLimit": 5}]}})");
    }
};

TEST_F(HotReloadTest, AChangedDataFileReloadsTheSceneAndKeepsTheStore) {
    HotReload reload(*runtime, "TapSample", report);
    EXPECT_EQ(reload.Poll(), HotReload::Outcome::Unchanged);
    runtime->Store().SetInt("probe", 5);
    const auto* before = Loop();
    ASSERT_NE(before, nullptr);

    SetWarmupTaps("40");
    EXPECT_EQ(reload.Poll(), HotReload::Outcome::Reloaded) << report.str();
    EXPECT_NE(report.str().find("templates/Warmup.template.json"), std::string::npos) << report.str();
    // The reloaded scene needs some frames to open its session and level before they can be
    // inspected below.
    runtime->GetApplication().RunFrames(5);
    auto* after = Loop();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "a new scene was built";
    // The fallback of 0 differs from the stored 5, so a store emptied by the reload would show
    // here.
    EXPECT_EQ(runtime->Store().GetInt("probe", 0), 5);
    // A missing session, a missing level controller and a controller of another type all end up as
    // null, since dynamic_cast passes null through, and the one assertion below covers them.
    const auto* level = dynamic_cast<const SampleTapLevel*>(
        after->CurrentSession() ? after->CurrentSession()->GetLevelController() : nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->tapsToWin, 40);
}

TEST_F(HotReloadTest, AFileThatDoesNotLoadIsReportedAndTheGameRunsOn) {
    // Must be made before the edit: changes are counted from its construction, with no first Poll
    // needed.
    HotReload reload(*runtime, "TapSample", report);
    auto* before = Loop();
    SetWarmupTaps("\"many\"");
    EXPECT_EQ(reload.Poll(), HotReload::Outcome::Refused);
    EXPECT_NE(report.str().find("Warmup.template.json"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("stays as it was"), std::string::npos) << report.str();
    runtime->GetApplication().RunFrames(5);
    // The same address means the refused reload did not replace the running controller.
    EXPECT_EQ(Loop(), before);

    // A fix afterwards is picked up as usual.
    SetWarmupTaps("4");
    EXPECT_EQ(reload.Poll(), HotReload::Outcome::Reloaded) << report.str();
}

TEST_F(HotReloadTest, ARemovedFileThatTheSceneNeedsIsRefused) {
    HotReload reload(*runtime, "TapSample", report);
    auto* before = Loop();
    std::filesystem::remove(root / "assets/levels/Quickfire.asset.json");
    // A removal counts as a change like an edit does. The reload is tried, fails on the level the
    // scene refers to, and leaves the running scene in place.
    EXPECT_EQ(reload.Poll(), HotReload::Outcome::Refused);
    EXPECT_NE(report.str().find("Quickfire"), std::string::npos) << report.str();
    runtime->GetApplication().RunFrames(5);
    EXPECT_EQ(Loop(), before);
}

}  // namespace
}  // namespace app
