#include "support/WorldFixture.hpp"
#include "template/services/AnalyticsClients.hpp"
#include "template/services/AnalyticsManager.hpp"
#include "template/services/AnalyticsServices.hpp"

#include "engine/core/Resources.hpp"
#include "engine/data/Data.hpp"
#include "template/services/PublishingPartners.hpp"
#include "template/services/ServicesTypes.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <random>

namespace Mirefold::Analytics {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A service that records what reaches it through each path.
class RecordingService : public AnalyticsService, public LevelStartedEvent::ILogger {
    WHIRL_TYPE(RecordingService, AnalyticsService)

public:
    static void Describe(engine::TypeBuilder<RecordingService>&) {}
    // Not owned, and shared by several recorders in one test so that the order of their calls
    // shows. It must be set before an enabled recorder gets an event, as both paths write through
    // it without a null check.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    void LevelStarted(int i) override { journal->push_back(name + ":typed:" + std::to_string(i)); }
    void SendEventLog(const std::string& key, const EventParameters& data) override {
        // Both at and std::get throw on a mismatch, so this line also demands that level_index
        // exists and is stored as an int32_t.
        journal->push_back(name + ":fallback:" + key + ":" + std::to_string(std::get<int32_t>(data.at("level_index"))));
    }
};

class AnalyticsTest : public engine::testing::WorldFixture {
protected:
    std::filesystem::path folder;
    // The resource provider set in SetUp hands out a pointer to this member, so the provider has
    // to be cleared while the fixture still exists.
    InternalLoggerSetting loggerSettings;

    void SetUp() override {
        // The random suffix keeps test processes running side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("whirlrun-analytics-" + std::to_string(std::random_device{}()));
        AnalyticsOutbox::SetFolder(folder);
        // The clients are used through static calls, so their state belongs to the process and not
        // to the test's world. A client left initialized by one test would spoil the start-up
        // checks of the next.
        FacebookClient::Reset();
        GameAnalyticsClient::Reset();
        InternalLoggerSetting::ResetInstance();
        // Every resource request gets the same settings object, whatever name or type is asked
        // for. A test that needs another kind of resource has to set its own provider.
        engine::Resources::SetProvider(
            [this](std::string_view, const engine::TypeDescription&) -> engine::Asset* { return &loggerSettings; });
    }
    void TearDown() override {
        // The provider's lambda captures this, so it must not stay installed after the fixture is
        // gone.
        engine::Resources::SetProvider({});
        InternalLoggerSetting::ResetInstance();
        std::filesystem::remove_all(folder);
    }

    // Reads the file anew on each call, so a test can compare the outbox before and after stepping
    // frames. A file that does not exist yet gives an empty list, since the stream fails to open
    // and getline stops at once.
    std::vector<std::string> Outbox(const std::string& client) {
        std::vector<std::string> lines;
        std::ifstream in(AnalyticsOutbox::FileFor(client));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // "level_started:0" for a line with that event and "fb_level" 0; the event alone without.
    static std::string EventAndLevel(const std::string& line) {
        // The line must contain an event key, since the result of this find is used without a
        // check. The opening quote of the value is part of the key, so the next quote found ends
        // the event's name.
        const std::string key = "\"event\":\"";
        const size_t start = line.find(key) + key.size();
        std::string out = line.substr(start, line.find('"', start) - start);
        const std::string level = "\"fb_level\":";
        // The level's digits run from the colon to the next comma or brace: "fb_level":4}} gives
        // 4, and the result ends in ":4". Lines such as "init" have no level and skip this step.
        if (const size_t at = line.find(level); at != std::string::npos)
            out += ":" + line.substr(at + level.size(), line.find_first_of(",}", at) - at - level.size());
        return out;
    }

    template <typename T>
    T& AddService(AnalyticsManager& manager, const char* objectName) {
        // Each service gets an object of its own and goes to the end of the manager's list, so the
        // order of AddService calls is the order in which events reach the services.
        T& service = Create(objectName).AddComponent<T>();
        manager.services.emplace_back(&service);
        return service;
    }
};

// The Adjust service between the two recorders writes nothing to the journal; it is there so that
// the list holds a service of another type.
TEST_F(AnalyticsTest, TypedHandlersAndFallbacksInListOrderSkippingDisabledServices) {
    auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
    std::vector<std::string> journal;
    auto& a = AddService<RecordingService>(manager, "a");
    auto& adjust = AddService<AdjustAnalyticsService>(manager, "adjust");
    auto& off = AddService<RecordingService>(manager, "off");
    a.journal = off.journal = &journal;
    a.name = "a";
    off.name = "off";
    // Were it still enabled, this recorder would add off:typed:2 and
    // off:fallback:level_achieved:2, and the exact match below would fail.
    off.EnableAnalyticsLogging = false;
    (void)adjust;

    LevelStartedEvent::LevelStarted(manager, 2);
    LevelAchievedEvent::LevelAchieved(manager, 2);
    // RecordingService handles only the started event itself.
    EXPECT_THAT(journal, ElementsAre("a:typed:2", "a:fallback:level_achieved:2"));
}

TEST_F(AnalyticsTest, ASecondManagerRemovesItsOwnObject) {
    auto& first = Create("first").AddComponent<AnalyticsManager>();
    // Held through a Ref because adding the component destroys the object. The Ref then tests
    // false, where a plain C++ reference would dangle.
    engine::Ref<engine::SceneObject> second(Create("second"));
    EXPECT_FALSE(second->TryAddComponent<AnalyticsManager>());
    EXPECT_FALSE(second);
    EXPECT_EQ(AnalyticsManager::Instance.Get(), &first);
    EXPECT_EQ(&first.Owner().GetScene(), &GetWorld().SurvivingScene());
}

TEST_F(AnalyticsTest, ServicesSendTheNamesAndParametersOfEachOutsideService) {
    auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
    auto& metrica = AddService<AppMetricaAnalyticsService>(manager, "metrica");
    AddService<GameAnalyticsService>(manager, "ga");
    AddService<FacebookAnalyticsService>(manager, "fb");
    LevelStartedEvent::LevelStarted(manager, 0);
    LevelAchievedEvent::LevelAchieved(manager, 4);
    // The service shows its latest event, here LevelAchieved with index 4. The level_number stays
    // zero-based at 4, while level_name counts from one and becomes level_5.
    EXPECT_EQ(metrica.lastEventKey, "level_finish");
    EXPECT_EQ(std::get<int32_t>(metrica.lastEventData.at("level_number")), 4);
    EXPECT_EQ(std::get<std::string>(metrica.lastEventData.at("level_name")), "level_5");

    const auto ga = Outbox("gameanalytics");
    // Three lines are the client's own initialize and the two events. The check is an ASSERT
    // because the lines below index into the vector.
    ASSERT_EQ(ga.size(), 3u);
    EXPECT_THAT(ga[0], HasSubstr("\"event\":\"initialize\""));
    EXPECT_THAT(ga[1], HasSubstr("\"parameters\":{\"progression01\":\"Level_0\",\"status\":\"Start\"}"));
    EXPECT_THAT(ga[2], HasSubstr("\"parameters\":{\"progression01\":\"Level_4\",\"status\":\"Complete\"}"));

    // Facebook events wait for the client's asynchronous initialisation.
    EXPECT_EQ(Outbox("facebook").size(), 1u);  // only "init" so far
    // Half a second is enough for start-up to finish. The file then holds init, activate_app and
    // the two events that had waited, four lines in all.
    StepSeconds(0.5f);
    const auto fb = Outbox("facebook");
    ASSERT_EQ(fb.size(), 4u);
    EXPECT_THAT(fb[1], HasSubstr("\"event\":\"activate_app\""));
    EXPECT_THAT(fb[2], HasSubstr("\"event\":\"level_started\",\"parameters\":{\"fb_level\":0}"));
    EXPECT_THAT(fb[3], HasSubstr("\"event\":\"fb_mobile_level_achieved\",\"parameters\":{\"fb_level\":4}"));
}

TEST_F(AnalyticsTest, AdjustStartsBeforeItsFirstFrameWithoutRevealingItsToken) {
    auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
    auto& adjust = AddService<AdjustAnalyticsService>(manager, "adjust");
    // Token and logger flag are both set before the first step, because the service starts during
    // that frame and writes its single start line then.
    adjust._AndroidToken = "secret-app-token";
    // The logger is editor data, reached here as the loader does: through the description.
    static_cast<InternalLogger*>(engine::FieldAddress(adjust, *adjust.Type().FindField("logger")))->enableLogger = true;
    StepFrames(1);
    EXPECT_NE(GetWorld().FindObject("Adjust"), nullptr);
    const auto lines = Outbox("adjust");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("\"environment\":\"production\""));
    EXPECT_THAT(lines[0], HasSubstr("\"sendInBackground\":true"));
    // The fingerprint still shows which token was configured, while the token's own text must
    // appear neither in the outbox nor in any log record.
    EXPECT_THAT(lines[0], HasSubstr(AnalyticsOutbox::Fingerprint("secret-app-token")));
    EXPECT_EQ(lines[0].find("secret-app-token"), std::string::npos);
    for (const auto& r : log.Records()) EXPECT_EQ(r.message.find("secret-app-token"), std::string::npos);

    LevelStartedEvent::LevelStarted(manager, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Not actually logging since log event required setup on dashboard"));
}

TEST_F(AnalyticsTest, AnEmptyAdjustTokenIsWarnedAboutOnceByName) {
    struct Case {
        const char* token;
        size_t warnings;
    };
    // Each round needs a new world and an empty log, or the first round's warning and its service
    // would count in the second as well.
    for (const Case c : {Case{"", 1}, Case{"token", 0}}) {
        ResetWorld();
        log.Clear();
        auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
        AddService<AdjustAnalyticsService>(manager, "adjust")._AndroidToken = c.token;
        // Three frames rather than one, so that a warning repeated on each frame would be counted
        // three times and fail the test.
        StepFrames(3);
        size_t warnings = 0;
        // The condition adds 1 or 0. Matching on the field's name makes sure the warning tells the
        // user which field to fill in.
        for (const auto& r : log.Records())
            warnings += r.level == engine::LogLevel::Warning && r.message.find("_AndroidToken is empty") != std::string::npos;
        EXPECT_EQ(warnings, c.warnings) << "token '" << c.token << "'";
        EXPECT_EQ(Outbox("adjust").size(), 1u);  // started either way
        // With the file gone, the next round again expects exactly one line. Setting the folder
        // again makes the outbox start over on it.
        std::filesystem::remove_all(folder);
        AnalyticsOutbox::SetFolder(folder);
    }
}

// The client finishes starting inside its own routine; an event sent right after that,
// before the routines waiting on it have run again, must still go out after theirs.
TEST_F(AnalyticsTest, FacebookEventsGoOutInTheOrderTheyWereSent) {
    auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
    AddService<FacebookAnalyticsService>(manager, "fb");
    LevelStartedEvent::LevelStarted(manager, 0);
    LevelStartedEvent::LevelStarted(manager, 1);
    // Stepping frame by frame stops the loop right after the frame in which the client becomes
    // ready, which is the moment this test needs. The bound of 120 frames ends the loop if
    // start-up never finishes.
    for (int frame = 0; frame < 120 && !FacebookClient::IsInitialized(); ++frame) StepFrames(1);
    ASSERT_TRUE(FacebookClient::IsInitialized());
    LevelAchievedEvent::LevelAchieved(manager, 1);
    StepFrames(2);
    // Sent two frames after the client became ready, to cover an event that follows once the
    // earlier ones have gone out.
    LevelStartedEvent::LevelStarted(manager, 2);
    std::vector<std::string> sent;
    for (const auto& line : Outbox("facebook")) sent.push_back(EventAndLevel(line));
    EXPECT_THAT(sent, ElementsAre("init", "activate_app", "level_started:0", "level_started:1",
                                  "fb_mobile_level_achieved:1", "level_started:2"));
}

// The client is process-wide, its start-up runs in a world: a world that ends first must
// not leave it starting up for ever, deaf to the next world's start.
TEST_F(AnalyticsTest, AWorldThatEndsDuringStartUpLeavesTheClientFreeToStartInTheNext) {
    for (int world = 0; world < 2; ++world) {
        auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
        AddService<FacebookAnalyticsService>(manager, "fb");
        if (world == 0) {
            StepFrames(2);
            ASSERT_FALSE(FacebookClient::IsInitialized());
            ResetWorld();
        }
    }
    StepSeconds(1.0f);
    EXPECT_TRUE(FacebookClient::IsInitialized());
}

TEST_F(AnalyticsTest, FinishingStartUpLeavesAPausedGamePaused) {
    auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
    AddService<FacebookAnalyticsService>(manager, "fb");
    // With a time scale of 0 scaled time stands still, so start-up has to complete without it and
    // must leave the scale at 0 instead of putting back 1.
    GetWorld().SetTimeScale(0);
    StepSeconds(1.0f);
    ASSERT_TRUE(FacebookClient::IsInitialized());
    EXPECT_EQ(GetWorld().GetTime().timeScale, 0.0f);
}

TEST_F(AnalyticsTest, PublishingPartnerPlaceholdersLoadFromData) {
    // Scene data names its components by type, so core, data and services types are all registered
    // before the scene is loaded.
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    RegisterServicesTypes(types);
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    // The manager's list names a component that comes after it on the same object, so loading has
    // to resolve the reference even though its target is listed later.
    files->Set("scenes/Partners.scene.json", R"({"kind": "scene", "objects": [
        {"name": "Analytics",
         "components": [{"type": "AnalyticsManager",
                         "services": [{"object": "Analytics", "component": "PublishingPartnerAnalyticsService"}]},
                        {"type": "PublishingPartnerAnalyticsService"}]},
        {"name": "Partners",
         "components": [{"type": "PublishingPartnerA"}, {"type": "PublishingPartnerB"}, {"type": "PublishingPartnerC"},
                        {"type": "PublishingPartnerD"}, {"type": "PublishingPartnerE"}]}]})");
    engine::AssetDatabase assets(std::move(files), types);
    std::vector<std::string> problems;
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Partners", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    const engine::SceneObject* partners = GetWorld().FindObject("Partners");
    ASSERT_NE(partners, nullptr);
    EXPECT_EQ(partners->Components().size(), 5u);
    LevelStartedEvent::LevelStarted(*AnalyticsManager::Instance, 0);  // goes nowhere, and nothing fails
}

TEST_F(AnalyticsTest, LoggersWriteOnlyWhenEnabled) {
    auto& manager = Create("Analytics").AddComponent<AnalyticsManager>();
    LevelStartedEvent::LevelStarted(manager, 3);
    // This has to be checked before the second event, because the log keeps its records and the
    // same text is expected after the logger is enabled.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Send started level 3"));
    manager.logger.enableLogger = true;
    LevelStartedEvent::LevelStarted(manager, 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Send started level 3"));
}

TEST_F(AnalyticsTest, OutboxStringsAreEscaped) {
    EXPECT_EQ(AnalyticsOutbox::Quote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

}  // namespace
}  // namespace Mirefold::Analytics
