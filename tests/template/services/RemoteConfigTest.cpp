#include "support/WorldFixture.hpp"
#include "template/services/RemoteConfigServices.hpp"
#include "template/services/ServicesTypes.hpp"

#include "engine/data/Data.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <random>
#include <tuple>

namespace Mirefold {
namespace {

// A service whose answers differ from every default, so a test can tell who answered.
class FixedAnswerService : public RemoteConfigServiceMono, public IRemoteConfigService {
    WHIRL_TYPE(FixedAnswerService, RemoteConfigServiceMono)

public:
    static void Describe(engine::TypeBuilder<FixedAnswerService>&) {}
    int32_t answer = 0;
    // Empty optional and empty string are different answers: the first means the service has none,
    // the second is a value in its own right.
    std::optional<std::string> text;
    // The component is its own answering interface, so a test can change the answers through the
    // object it created.
    IRemoteConfigService* GetService() override { return this; }
    // The key and the default are ignored on purpose, so a result equal to the caller's default
    // shows that this service was not asked.
    float GetFloat(const std::string&, float) override { return static_cast<float>(answer); }
    int32_t GetInt(const std::string&, int32_t) override { return answer; }
    std::optional<std::string> GetString(const std::string&, const std::string&) override { return text; }
};

class RemoteConfigTest : public engine::testing::WorldFixture {
protected:
    // Parent of the data folder, so a test can put files outside the data folder and still have
    // everything removed in one step.
    std::filesystem::path root;
    std::filesystem::path dataFolder;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("whirlrun-remote-" + std::to_string(std::random_device{}()));
        dataFolder = root / "data";
        std::filesystem::create_directories(dataFolder);
        // The data folder is a static setting shared by all FileRemoteSettings, so TearDown has to
        // clear it again.
        FileRemoteSettings::SetDataFolder(dataFolder);
    }
    void TearDown() override {
        FileRemoteSettings::SetDataFolder({});
        std::filesystem::remove_all(root);
    }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    void WriteSettings(const std::string& text) { Write(dataFolder / "remote_settings.json", text); }

    // The static requests find their service through a living manager, so creating one here is
    // what connects them to the given service. The name matters only to tests that create two
    // managers.
    RemoteConfigManager& ManagerWith(RemoteConfigServiceMono& service, const std::string& name = "Config") {
        auto& manager = Create(name).AddComponent<RemoteConfigManager>();
        manager.serviceRef = &service;
        return manager;
    }

    // The settings service as it stands once its fetch has completed.
    EngineRemoteSettingImplementation& FetchedSettings() {
        // Write the settings file before calling this, because the single frame stepped here
        // completes the fetch.
        auto& settings = Create("Settings").AddComponent<EngineRemoteSettingImplementation>();
        StepFrames(1);
        return settings;
    }
};

TEST_F(RemoteConfigTest, EveryRequestGivesItsDefaultWhenNoServiceHasTheKey) {
    // The file is valid but has none of the keys asked for, so the settings service completes its
    // fetch and must still give the defaults.
    WriteSettings(R"({"other": 1})");
    // Kept as a function because the same question is asked with no manager, with a manager that
    // has no service, and with each service in turn.
    const auto intAnswer = [] { return RemoteConfigManager::GetInt("lives", 7); };
    EXPECT_EQ(intAnswer(), 7) << "no manager";
    EXPECT_EQ(RemoteConfigManager::GetFloat("speed", 2.5f), 2.5f);
    EXPECT_EQ(RemoteConfigManager::GetString("name", "runner"), "runner");

    auto& manager = Create("Config").AddComponent<RemoteConfigManager>();
    EXPECT_EQ(intAnswer(), 7) << "a manager without a service";

    auto& object = Create("Services");
    RemoteConfigServiceMono* services[] = {&object.AddComponent<FirebaseRemoteConfig>(),
                                           &object.AddComponent<EngineRemoteConfigImplementation>(),
                                           &object.AddComponent<EngineRemoteSettingImplementation>()};
    StepFrames(1);
    for (RemoteConfigServiceMono* service : services) {
        // One manager is enough for all three: the requests follow whatever serviceRef points to
        // at the time of the call.
        manager.serviceRef = service;
        EXPECT_EQ(intAnswer(), 7) << service->Type().name;
        EXPECT_EQ(RemoteConfigManager::GetFloat("speed", 2.5f), 2.5f) << service->Type().name;
        EXPECT_EQ(RemoteConfigManager::GetString("name", "runner"), "runner") << service->Type().name;
    }
}

TEST_F(RemoteConfigTest, SettingsAreReadByTypeAndAnythingElseGivesTheDefault) {
    WriteSettings(R"({"speed": 1.5, "lives": 3, "name": "Bolt", "empty": "", "huge": 3000000000,
                      "negative": -4, "flag": true, "list": [1], "nothing": null})");
    auto& settings = FetchedSettings();
    // A boolean, an array and a null are no usable setting types. Each is skipped with a warning,
    // and the other keys of the file still load.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "skipped"), 3) << "flag, list and nothing";
    ManagerWith(settings);

    // Each key is asked for in all three types. An integer also reads as a float, but 1.5 and
    // 3000000000 do not read as int32_t, whose largest value is 2147483647, so both give -1.
    // Strings and numbers do not convert into each other, the empty string counts as a value, and
    // "Speed" misses because keys are case-sensitive.
    struct Case {
        const char* key;
        float asFloat;
        int32_t asInt;
        std::string asString;
    };
    // Defaults: float -1, int -1, string "default".
    const Case cases[] = {
        {"speed", 1.5f, -1, "default"},       {"lives", 3.0f, 3, "default"},
        {"name", -1.0f, -1, "Bolt"},          {"empty", -1.0f, -1, ""},
        {"huge", 3e9f, -1, "default"},        {"negative", -4.0f, -4, "default"},
        {"flag", -1.0f, -1, "default"},       {"list", -1.0f, -1, "default"},
        {"nothing", -1.0f, -1, "default"},    {"Speed", -1.0f, -1, "default"},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(RemoteConfigManager::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(RemoteConfigManager::GetString(c.key, "default"), c.asString) << c.key;
    }
}

// A number the file cannot hold as a double, or that does not fit the type asked for,
// costs only its own key: the fetch still completes and the good keys load.
TEST_F(RemoteConfigTest, NumbersBeyondTheirRangeGiveTheDefaultAndTheOtherKeysStillLoad) {
    const std::string manyDigits(400, '9');
    WriteSettings(R"({"lives": 3, "big": 1e400, "speed": 1.5, "below": -1e400, "digits": )" + manyDigits +
                  R"(, "nested": [1e400], "wide": 1e39, "name": "Bolt"})");
    auto& settings = Create("Settings").AddComponent<EngineRemoteSettingImplementation>();
    std::vector<std::tuple<bool, bool, int>> completions;
    settings.Settings().UpdateCompleted.Add({&completions}, [&](bool updated, bool changed, int response) {
        completions.emplace_back(updated, changed, response);
    });
    StepFrames(1);
    EXPECT_THAT(completions, ::testing::ElementsAre(std::make_tuple(true, true, 200)));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ManagerWith(settings);

    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 3);
    EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat("speed", -1.0f), 1.5f);
    EXPECT_EQ(RemoteConfigManager::GetString("name", "default"), "Bolt");
    const std::string file = (dataFolder / "remote_settings.json").string();
    const std::pair<const char*, std::string> beyondADouble[] = {
        {"big", "1e400"}, {"below", "-1e400"}, {"digits", manyDigits}};
    for (const auto& [key, literal] : beyondADouble) {
        EXPECT_FALSE(settings.Settings().HasKey(key)) << key;
        EXPECT_EQ(RemoteConfigManager::GetFloat(key, -1.0f), -1.0f) << key;
        EXPECT_EQ(RemoteConfigManager::GetInt(key, -1), -1) << key;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, file + ": setting '" + key + "' skipped: " + literal), 1)
            << key;
    }
    EXPECT_EQ(RemoteConfigManager::GetInt("nested", -1), -1);

    // 1e39 is a double but not a float: the default, said once however often it is read.
    for (int read = 0; read < 3; ++read) EXPECT_EQ(RemoteConfigManager::GetFloat("wide", -1.0f), -1.0f);
    EXPECT_EQ(RemoteConfigManager::GetInt("wide", -1), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'wide' = 1e+39 does not fit a float"), 1);
}

TEST_F(RemoteConfigTest, TheFetchCompletesOnTheFrameAfterCreation) {
    WriteSettings(R"({"lives": 3})");
    auto& settings = Create("Settings").AddComponent<EngineRemoteSettingImplementation>();
    std::vector<std::tuple<bool, bool, int>> completions;
    // The first argument identifies the listener; the same kind of key is used elsewhere in these
    // tests to remove one.
    settings.Settings().UpdateCompleted.Add({&completions}, [&](bool updated, bool changed, int response) {
        completions.emplace_back(updated, changed, response);
    });
    // The file is already in place with 3, so a result of 7 shows that creating the component does
    // not complete the fetch.
    EXPECT_EQ(settings.GetInt("lives", 7), 7) << "answered inside the request";
    EXPECT_TRUE(completions.empty());

    StepFrames(1);
    EXPECT_EQ(settings.GetInt("lives", 7), 3);
    ASSERT_EQ(completions.size(), 1u);
    // The values mean updated, changed and response: the first successful read brings new
    // settings, so both flags are true.
    EXPECT_EQ(completions[0], std::make_tuple(true, true, 200));

    // Nothing new on the same file: updated, unchanged, and no second completion unasked.
    settings.Settings().FetchNow();
    settings.Settings().FetchNow();
    // Completes the fetch without waiting for a frame. The two requests before it share this one
    // completion, and the frames stepped afterwards would reveal a late second one, making the
    // count 3.
    static_cast<FileRemoteSettings&>(settings.Settings()).CompleteFetch();
    StepFrames(2);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[1], std::make_tuple(true, false, 200));
}

TEST_F(RemoteConfigTest, AMissingFileCompletesWithoutAnUpdate) {
    // No settings file has been written, so the fetch finds nothing. That is reported as 404 and
    // is not logged as an error, because having no file is a normal state.
    auto& settings = Create("Settings").AddComponent<EngineRemoteSettingImplementation>();
    std::vector<int> responses;
    settings.Settings().UpdateCompleted.Add({&responses}, [&](bool updated, bool, int response) {
        EXPECT_FALSE(updated);
        responses.push_back(response);
    });
    StepFrames(1);
    EXPECT_THAT(responses, ::testing::ElementsAre(404));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RemoteConfigTest, AMalformedFileIsLoggedAndIgnoredKeepingTheLastGoodValues) {
    // Used without a component, so no frame has to be stepped and the test decides when each fetch
    // completes.
    FileRemoteSettings settings("remote_settings.json");
    WriteSettings(R"({"lives": 3})");
    settings.FetchNow();
    settings.CompleteFetch();
    ASSERT_EQ(settings.GetInt("lives", 7), 3);

    // Three ways to be malformed: JSON that breaks off, valid JSON whose top level is not an
    // object, and a file with no content. The second also contains lives, which must not be picked
    // up from inside the array.
    const std::pair<const char*, const char*> malformed[] = {
        {R"({"lives": 4,)", "not JSON"},
        {R"([{"lives": 4}])", "expected an object of settings by key, found array"},
        {"", "not JSON"},
    };
    for (const auto& [text, message] : malformed) {
        log.Clear();
        WriteSettings(text);
        int response = 0;
        // Added and removed in each round, because the lambda refers to a response variable that
        // lives for one round only.
        settings.UpdateCompleted.Add({&response}, [&](bool updated, bool changed, int r) {
            EXPECT_FALSE(updated || changed);
            response = r;
        });
        settings.FetchNow();
        settings.CompleteFetch();
        settings.UpdateCompleted.Remove({&response});
        EXPECT_EQ(response, 400) << text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, message)) << text;
        // The message must also give the full path, so that the user can find the broken file.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, (dataFolder / "remote_settings.json").string())) << text;
        // Still 3 from the first fetch: a rejected file neither clears nor partly replaces the
        // values already held.
        EXPECT_EQ(settings.GetInt("lives", 7), 3) << text;
        EXPECT_FALSE(settings.HasKey("other"));
    }
}

TEST_F(RemoteConfigTest, ASettingsPathMayNotLeaveTheDataFolder) {
    // The target really exists and is valid, so the 403 below comes from the path check; a file
    // that was merely absent would give 404.
    Write(root / "outside.json", R"({"lives": 99})");
    std::filesystem::create_symlink(root / "outside.json", dataFolder / "link.json");
    // The four paths leave the folder by a parent step, by an absolute path, by parent steps
    // behind a subfolder name, and by a symbolic link. The link's own path looks harmless, so a
    // check of the text alone would let it through.
    const std::string paths[] = {"../outside.json", (root / "outside.json").string(), "sub/../../outside.json",
                                 "link.json"};
    for (const std::string& path : paths) {
        log.Clear();
        FileRemoteSettings settings(path);
        int response = 0;
        settings.UpdateCompleted.Add({&response}, [&](bool, bool, int r) { response = r; });
        settings.FetchNow();
        settings.CompleteFetch();
        EXPECT_EQ(response, 403) << path;
        // A value of 99 here would mean the outside file had been read in spite of the error code.
        EXPECT_EQ(settings.GetInt("lives", 7), 7) << path;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path)) << path;
    }
}

TEST_F(RemoteConfigTest, ASettingsFileInASubfolderIsRead) {
    // The counterpart to the refused paths: a path with a folder in it is fine as long as it stays
    // below the data folder.
    std::filesystem::create_directories(dataFolder / "config");
    Write(dataFolder / "config" / "tuning.json", R"({"lives": 5})");
    auto& settings = Create("Settings").AddComponent<EngineRemoteSettingImplementation>();
    // Works because the path is not fixed at creation; the change only has to come before the
    // frame that completes the fetch.
    settings.settingsFile = "config/tuning.json";  // as data sets it, after creation
    StepFrames(1);
    EXPECT_EQ(settings.GetInt("lives", 7), 5);
}

TEST_F(RemoteConfigTest, AManagerAndItsServiceLoadFromSceneData) {
    Write(dataFolder / "tuning.json", R"({"lives": 5})");
    engine::TypeRegistry types;
    engine::RegisterCoreTypes(types);
    engine::RegisterDataTypes(types);
    Analytics::RegisterServicesTypes(types);
    auto files = std::make_unique<engine::MemoryAssetFiles>();
    // serviceRef names a component listed after the manager on the same object, and settingsFile
    // replaces the default file name, so the value 5 proves that both were applied.
    files->Set("scenes/Config.scene.json", R"({"kind": "scene", "objects": [
        {"name": "Config",
         "components": [{"type": "RemoteConfigManager",
                         "serviceRef": {"object": "Config", "component": "EngineRemoteSettingImplementation"}},
                        {"type": "EngineRemoteSettingImplementation", "settingsFile": "tuning.json"}]}]})");
    engine::AssetDatabase assets(std::move(files), types);
    std::vector<std::string> problems;
    ASSERT_NE(engine::LoadScene(GetWorld(), assets, "scenes/Config", &problems), nullptr)
        << (problems.empty() ? "" : problems.front());
    // Loading the scene does not complete the fetch, so the default holds until one frame has been
    // stepped.
    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 7);
    StepFrames(1);
    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 5);
}

TEST_F(RemoteConfigTest, ASecondManagerGoesWhileTheFirstLivesAndALaterOneTakesOver) {
    // Both services share this object, so destroying it at the end takes away the one in use,
    // while the manager itself stays alive.
    auto& services = Create("Services");
    auto& firstService = services.AddComponent<FixedAnswerService>();
    firstService.answer = 1;
    auto& laterService = services.AddComponent<FixedAnswerService>();
    laterService.answer = 2;

    auto& first = ManagerWith(firstService, "first");
    // A Ref notices when its object is destroyed, which is what the second manager does to its
    // owner.
    engine::Ref<engine::SceneObject> second(Create("second"));
    EXPECT_FALSE(second->TryAddComponent<RemoteConfigManager>());
    EXPECT_FALSE(second) << "the duplicate removes its own object";
    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 1);

    GetWorld().DestroyImmediate(first.Owner());
    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 7) << "the destroyed manager no longer answers";
    // With the first manager gone its place is free, so this one is accepted and the answer
    // changes from 1 to 2.
    ManagerWith(laterService, "later");
    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 2);

    GetWorld().DestroyImmediate(services);
    EXPECT_EQ(RemoteConfigManager::GetInt("lives", 7), 7) << "a destroyed service no longer answers";
}

TEST_F(RemoteConfigTest, OnlyAMissingStringAnswerIsReplacedByTheDefault) {
    auto& service = Create("Service").AddComponent<FixedAnswerService>();
    ManagerWith(service);
    // No answer at all gives way to the caller's "runner", while the empty string set further down
    // is passed on unchanged.
    service.text = std::nullopt;
    EXPECT_EQ(RemoteConfigManager::GetString("name", "runner"), "runner");
    service.text = "";
    EXPECT_EQ(RemoteConfigManager::GetString("name", "runner"), "");
}

}  // namespace
}  // namespace Mirefold
