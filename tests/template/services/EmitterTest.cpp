/*
 * Plays levels through a StateGameController and checks what the StateBasedAnalyticsEmitter on the
 * same object makes of them: a label text and level events. The events pass through the
 * AnalyticsManager to a Recorder, which lists them in order. SetUp connects all of these, so a
 * test just drives the controller and steps frames before it reads the results.
 */
#include "../flow/FlowFixture.hpp"
#include "template/services/AnalyticsManager.hpp"
#include "template/services/StateBasedAnalyticsEmitter.hpp"

#include "engine/ui/Text.hpp"

#include <gmock/gmock.h>

namespace Mirefold::Analytics {
namespace {

using ::testing::ElementsAre;

class Recorder : public AnalyticsService, public LevelStartedEvent::ILogger, public LevelAchievedEvent::ILogger {
    WHIRL_TYPE(Recorder, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<Recorder>&) {}
    std::vector<std::string> events;
    void LevelStarted(int i) override { events.push_back("started " + std::to_string(i)); }
    void LevelAchieved(int i) override { events.push_back("achieved " + std::to_string(i)); }
    // Both level events have typed handlers here, so nothing is recorded for the fallback path.
    void SendEventLog(const std::string&, const EventParameters&) override {}
};

class EmitterTest : public testing::FlowFixture {
protected:
    StateGameController& controller = Create("GameLoop").AddComponent<StateGameController>();
    engine::Text& label = Create("Label").AddComponent<engine::Text>();
    Recorder* recorder = nullptr;

    void SetUp() override {
        controller.levelStorage = MakeStorage(3);
        auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
        recorder = &Create("Recorder").AddComponent<Recorder>();
        manager.services.emplace_back(recorder);
        // The batch stays open until SetUp returns, so the emitter has its label and controller
        // before the batch closes.
        engine::World::CreationBatch batch(GetWorld());
        auto& emitter = controller.Owner().AddComponent<StateBasedAnalyticsEmitter>();
        emitter.levelText = &label;
        engine::ComponentHooks::Edited(emitter);  // finds the controller beside it
    }
    testing::ScriptedLevel& Level() {
        return static_cast<testing::ScriptedLevel&>(*controller.CurrentSession()->GetLevelController());
    }
};

TEST_F(EmitterTest, StartsWinsPausesAndLossesReachTheServices) {
    // With index 1 achieved, the next level is index 2. Events carry that index, while the label
    // counts from one and reads "Level 3".
    store->SetInt(StateGameController::kAchievedLevelKey, 1);
    controller.StartNextLevel();
    StepFrames(2);
    EXPECT_EQ(label.text, "Level 3");
    controller.Pause();
    controller.Resume();  // a second start for the same level
    Level().EndLevel();
    StepFrames(1);
    controller.StartLevel(controller.CurrentSession()->GetLevelAsset());
    StepFrames(2);
    // A loss reports nothing: the fourth and last event is the start of this second attempt.
    Level().victory = false;
    Level().EndLevel();
    StepFrames(1);
    EXPECT_THAT(recorder->events, ElementsAre("started 2", "started 2", "achieved 2", "started 2"));
}

TEST_F(EmitterTest, WithoutAManagerTheLabelIsStillWritten) {
    // The recorder sits on an object of its own, so it outlives the manager and can still be read
    // below.
    GetWorld().DestroyImmediate(AnalyticsManager::Instance->Owner());
    controller.StartNextLevel();
    StepFrames(2);
    EXPECT_EQ(label.text, "Level 1");
    EXPECT_TRUE(recorder->events.empty());
}

}  // namespace
}  // namespace Mirefold::Analytics
