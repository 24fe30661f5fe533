// The template's game loop end to end on data files: a main scene with the loop, the
// game-over panel and analytics, and two tiny levels whose controllers end by
// themselves — played headless across a restart of the "process" (a new world and a
// reopened store on the same data folder).

#include "support/WorldFixture.hpp"

#include "engine/animation/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/core/Resources.hpp"
#include "engine/data/Data.hpp"
#include "engine/ui/Ui.hpp"
#include "template/TemplateTypes.hpp"
#include "template/flow/StateDrivenComponents.hpp"
#include "template/services/AnalyticsClients.hpp"
#include "template/services/AnalyticsOutbox.hpp"
#include "template/utils/InternalLogger.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <random>

namespace Mirefold {
namespace {

using ::testing::HasSubstr;
using State = StateGameController::State;

// A level that ends itself after a while, won or lost as its data says.
class TimedLevel : public LevelController {
    WHIRL_TYPE(TimedLevel, LevelController)

public:
    // These names are the keys by which level data sets the two fields; renaming one means
    // changing the data too.
    static void Describe(engine::TypeBuilder<TimedLevel>& t) {
        t.Field("endAfterSeconds", &TimedLevel::endAfterSeconds);
        t.Field("victory", &TimedLevel::victory);
    }
    float endAfterSeconds = 1;
    bool victory = true;
    bool IsVictory() override { return victory; }

protected:
    // The countdown starts with the level itself, so no test code has to end it.
    void OnStart() override { StartRoutine(EndCR()); }

private:
    // Suspends for the given game time, which advances only with the world's frames, then ends the
    // level. The outcome is whatever IsVictory() answers.
    engine::Routine EndCR() {
        co_await engine::WaitSeconds(endAfterSeconds);
        EndLevel();
    }
};

// Shared by GameRun and the validation test, so the data is checked against the same types it is
// played with.
void RegisterTestGameTypes(engine::TypeRegistry& types) {
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    engine::RegisterAnimationTypes(types);
    engine::RegisterAudioTypes(types);
    engine::RegisterUiTypes(types);
    RegisterTemplateTypes(types);
    types.Add<TimedLevel>();
}

// One run of the game: what the executable sets up before the first frame.
struct GameRun {
    // Order matters: the asset database refers to the filled registry, and the resource provider,
    // the store, the analytics folder and the world's modules are all in place before the scene
    // loads and its objects can ask for them.
    explicit GameRun(const std::filesystem::path& dataDir) {
        RegisterTestGameTypes(types);
        assets = std::make_unique<engine::AssetDatabase>(E2E_ASSETS_DIR, types);
        // The callback holds this object's address, so a GameRun must stay where it was built; the
        // destructor takes the callback out again.
        engine::Resources::SetProvider([this](std::string_view path, const engine::TypeDescription& type) {
            return assets->LoadResource(path, type);
        });
        store = engine::PersistentStore::Open(engine::StoreFileIn(dataDir));
        PlayerPrefPersistent::UseStore(store.get());
        Analytics::AnalyticsOutbox::SetFolder(dataDir / "analytics");
        engine::AudioSystemOptions audio;
        // Lets the test run on machines without a sound device.
        audio.forceNullBackend = true;
        world.AddModule<engine::AudioSystem>(world, audio);
        world.AddModule<engine::AnimationSystem>();
        world.AddModule<engine::UiSystem>(world);
        scene = engine::LoadScene(world, *assets, "scenes/Main");
    }
    // The body runs before the members are destroyed, so the globals let go of the store and the
    // assets while both still exist. Resetting the logger settings and the analytics clients makes
    // the next GameRun in this process begin like a fresh launch.
    ~GameRun() {
        PlayerPrefPersistent::UseStore(nullptr);
        engine::Resources::SetProvider({});
        InternalLoggerSetting::ResetInstance();
        Analytics::FacebookClient::Reset();
        Analytics::GameAnalyticsClient::Reset();
    }

    StateGameController& Loop() { return *world.FindObjectOfType<StateGameController>(); }
    GameOverUI& Panel() { return *world.FindObjectOfType<GameOverUI>(); }
    // Gives an empty string while there is no session or it has no level, so a comparison fails
    // plainly instead of dereferencing null.
    std::string CurrentLevel() {
        const GameSession* session = Loop().CurrentSession();
        return session && session->GetLevelController() ? session->GetLevelController()->Owner().Name() : "";
    }
    // Fixed steps of 1/60 s, with a part frame cut off: 0.8 s runs 48 frames.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) world.Frame(1.0f / 60.0f);
    }
    // Members are destroyed in reverse order: the world goes first, then the store, the assets and
    // last the types, so nothing outlives what it was built from.
    engine::TypeRegistry types;
    std::unique_ptr<engine::AssetDatabase> assets;
    std::unique_ptr<engine::PersistentStore> store;
    engine::World world;
    engine::Scene* scene = nullptr;
};

class TwoLevelGameTest : public ::testing::Test {
protected:
    // Both runs of a test use this folder, and it is all that carries progress from one to the
    // other.
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-e2e-" + std::to_string(std::random_device{}()));
    engine::LogCapture log;

    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // One entry per recorded line, in file order. A file that does not exist gives an empty list,
    // so a client that wrote nothing shows up as a wrong count.
    std::vector<std::string> Outbox(const std::string& client) {
        std::vector<std::string> lines;
        std::ifstream in(dataDir / "analytics" / (client + ".outbox.jsonl"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(TwoLevelGameTest, PlaysThroughBothLevelsAndResumesAfterARestart) {
    {
        // The inner block ends this run completely, store included, before the second one opens
        // the same folder.
        GameRun run(dataDir);
        ASSERT_NE(run.scene, nullptr) << (log.Records().empty() ? "" : log.Records().back().message);
        run.Seconds(0.1f);
        EXPECT_EQ(run.CurrentLevel(), "Meadow");  // first launch: level 1
        EXPECT_EQ(run.Loop().CurrentState(), State::Playing);

        run.Seconds(0.8f);  // Meadow wins after 0.5 s
        EXPECT_EQ(run.Loop().CurrentState(), State::GameEnded);
        // Levels count from 0, so 0 here means that Meadow, the first, has been won.
        EXPECT_EQ(run.Loop().playerAchievedLevel.Value(), 0);
        EXPECT_TRUE(run.Panel().nextButton->Owner().IsActiveSelf());

        // Raises the click event directly; pointer input and button layout play no part in this
        // test.
        run.Panel().nextButton->onClick.Raise();
        // Six frames are enough for the next level to come up and too few for Cliffs to reach its
        // end at 0.25 s.
        run.Seconds(0.1f);
        EXPECT_EQ(run.CurrentLevel(), "Cliffs");

        run.Seconds(0.5f);  // Cliffs is lost after 0.25 s
        EXPECT_EQ(run.Loop().CurrentState(), State::GameEnded);
        EXPECT_EQ(run.Loop().playerAchievedLevel.Value(), 0);  // losing keeps progress
        EXPECT_FALSE(run.Panel().nextButton->Owner().IsActiveSelf());

        // Taken before the replay because both instances are named Cliffs: only a reference to the
        // old one, which turns false once it is destroyed, shows that a new level was made.
        engine::Ref<LevelController> lost(run.Loop().CurrentSession()->GetLevelController());
        run.Panel().replayButton->onClick.Raise();
        run.Seconds(0.1f);
        EXPECT_FALSE(lost);  // the finished instance went
        EXPECT_EQ(run.CurrentLevel(), "Cliffs");
        run.Seconds(1.0f);  // let the Facebook client finish and its events go out
    }
    {
        GameRun restarted(dataDir);
        restarted.Seconds(0.1f);
        EXPECT_EQ(restarted.CurrentLevel(), "Cliffs");  // resumes after the level won
        EXPECT_EQ(restarted.Loop().playerAchievedLevel.Value(), 0);
    }

    const auto ga = Outbox("gameanalytics");
    std::vector<std::string> progressions;
    for (const auto& line : ga)
        if (line.find("\"progression\"") != std::string::npos) progressions.push_back(line);
    // Meadow gives a start and a completion, Cliffs three starts: first try, replay and restart.
    // Its losses add no progression line.
    ASSERT_EQ(progressions.size(), 5u);
    EXPECT_THAT(progressions[0], HasSubstr("\"progression01\":\"Level_0\",\"status\":\"Start\""));
    EXPECT_THAT(progressions[1], HasSubstr("\"progression01\":\"Level_0\",\"status\":\"Complete\""));
    EXPECT_THAT(progressions[2], HasSubstr("\"progression01\":\"Level_1\",\"status\":\"Start\""));
    EXPECT_THAT(progressions[3], HasSubstr("\"progression01\":\"Level_1\",\"status\":\"Start\""));  // replay
    EXPECT_THAT(progressions[4], HasSubstr("\"progression01\":\"Level_1\",\"status\":\"Start\""));  // restart

    const auto fb = Outbox("facebook");
    int started = 0, achieved = 0;
    for (const auto& line : fb) {
        // A comparison adds 1 when the text is found and 0 when not, so each line counts at most
        // once.
        started += line.find("\"event\":\"level_started\"") != std::string::npos;
        achieved += line.find("\"event\":\"fb_mobile_level_achieved\",\"parameters\":{\"fb_level\":0}") !=
                    std::string::npos;
    }
    // Meadow, Cliffs and the replay of Cliffs.
    EXPECT_EQ(started, 3);  // the restarted run's event waits for the client it never let finish
    // Only Meadow was won, so level 0 is reported once, and the restart does not report it again.
    EXPECT_EQ(achieved, 1);
    const auto adjust = Outbox("adjust");
    ASSERT_EQ(adjust.size(), 2u);  // one start per run
    // The token must not be written out with the event.
    EXPECT_EQ(adjust[0].find("demo-token"), std::string::npos);
}

// Needs no world: it checks the files against the registered types. Matching the result with
// IsEmpty prints the problems found when the test fails.
TEST_F(TwoLevelGameTest, TheShippedTestDataValidates) {
    engine::TypeRegistry types;
    RegisterTestGameTypes(types);
    EXPECT_THAT(engine::ValidateAssets(E2E_ASSETS_DIR, {}, types), ::testing::IsEmpty());
}

}  // namespace
}  // namespace Mirefold
