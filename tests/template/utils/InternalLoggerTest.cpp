/*
 * Checks when the internal logger writes, and how it finds its settings. A message passes only if
 * the logger is switched on and its tag is listed in a shared settings asset, which is loaded
 * through the resource provider and cached statically. The fixture installs a provider that counts
 * loads and can pretend the asset is absent, and it resets the cache around each test. A separate
 * test reads an attribute back from a component's type description.
 */
#include "support/WorldFixture.hpp"
#include "template/utils/InternalLogger.hpp"
#include "template/utils/OptionalDependencyAttribute.hpp"

#include "engine/core/Resources.hpp"

namespace Mirefold {
namespace {

using engine::LogLevel;

class InternalLoggerTest : public engine::testing::WorldFixture {
protected:
    // The provider hands out the address of this member, so the cached instance must be dropped
    // before the fixture is destroyed.
    InternalLoggerSetting settings;
    // Counts provider calls, which is how the tests tell a cached instance from a fresh load.
    int loads = 0;
    bool available = true;

    void SetUp() override {
        // The cache is static and outlasts a single test, so an instance left by an earlier one is
        // cleared first.
        InternalLoggerSetting::ResetInstance();
        engine::Resources::SetProvider([this](std::string_view path, const engine::TypeDescription&) -> engine::Asset* {
            ++loads;
            return available && path == InternalLoggerSetting::kResourcePath ? &settings : nullptr;
        });
    }
    void TearDown() override {
        // The provider captures this fixture, so it is replaced before the fixture goes away.
        engine::Resources::SetProvider({});
        InternalLoggerSetting::ResetInstance();
    }
};

TEST_F(InternalLoggerTest, WritesOnlyWhenSwitchedOnAndTagged) {
    struct Case {
        bool enabled;
        std::string tag;
        std::vector<std::string> enabledTags;
        bool writes;
    };
    const Case cases[] = {
        {false, "default", {"default"}, false},
        {true, "default", {"default"}, true},
        {true, "analytics", {"default"}, false},
        {true, "analytics", {"default", "analytics"}, true},
        {true, "Default", {"default"}, false},  // exact, case-sensitive
        {true, "default", {}, false},
    };
    for (const Case& c : cases) {
        // The cached instance is this same object, so changing it in place reaches the logger
        // without a reset between cases.
        settings.EnabledTags = c.enabledTags;
        InternalLogger logger;
        logger.enableLogger = c.enabled;
        logger.tag = c.tag;
        // Without this, lines written by an earlier case would satisfy the checks of a later one.
        log.Clear();
        logger.Log("info line");
        logger.LogWarning("warning line");
        logger.LogError("error line");
        EXPECT_EQ(log.Contains(LogLevel::Info, "info line"), c.writes) << c.tag;
        EXPECT_EQ(log.Contains(LogLevel::Warning, "warning line"), c.writes) << c.tag;
        EXPECT_EQ(log.Contains(LogLevel::Error, "error line"), c.writes) << c.tag;
    }
}

TEST_F(InternalLoggerTest, SettingsAreNotConsultedWhileSwitchedOff) {
    InternalLogger logger;
    logger.Log("quiet");
    // The switch is tested before the settings are fetched, so a disabled logger costs no load.
    EXPECT_EQ(loads, 0);
}

TEST_F(InternalLoggerTest, InstanceIsCachedAfterSuccessAndRetriedAfterFailure) {
    available = false;
    EXPECT_EQ(InternalLoggerSetting::Instance(), nullptr);
    EXPECT_EQ(InternalLoggerSetting::Instance(), nullptr);
    // A null result is not cached, so both failed calls reached the provider. After the third load
    // succeeds, the last call is answered from the cache and the count stays at 3.
    EXPECT_EQ(loads, 2);
    available = true;
    EXPECT_EQ(InternalLoggerSetting::Instance(), &settings);
    EXPECT_EQ(InternalLoggerSetting::Instance(), &settings);
    EXPECT_EQ(loads, 3);
}

TEST_F(InternalLoggerTest, WithoutSettingsAnEnabledLoggerWarnsOnceAndStaysSilent) {
    available = false;
    InternalLogger logger;
    logger.enableLogger = true;
    for (int i = 0; i < 3; ++i) logger.Log("line " + std::to_string(i));
    // Three messages cause one load and one warning: the failure is remembered, so a missing asset
    // is not looked up again for each line. ResetInstance clears that memory, which is why the
    // same logger is heard later.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no logger settings"), 1);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "line"));
    // Settings that appear later are picked up once the cache is reset (a data reload).
    available = true;
    InternalLoggerSetting::ResetInstance();
    logger.Log("now heard");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "now heard"));
}

TEST_F(InternalLoggerTest, DefaultSettingsEnableTheDefaultTag) {
    EXPECT_EQ(InternalLoggerSetting().EnabledTags, std::vector<std::string>{"default"});
    // A new logger carries an enabled tag but is switched off, so it stays silent until it is
    // turned on.
    EXPECT_FALSE(InternalLogger().IsEnabled());
    EXPECT_EQ(InternalLogger().tag, "default");
}

class MarkedService : public engine::Component {
    WHIRL_TYPE(MarkedService, engine::Component)

public:
    static void Describe(engine::TypeBuilder<MarkedService>& t) {
        // The mark is stored on the type while it is being described, so it can be read without
        // creating an instance.
        OptionalDependencyAttribute("com.example.Client", "Mirefold_Example").ApplyTo(t);
    }
};

TEST(OptionalDependencyAttributeTest, TheMarkIsReadBackFromTheDescription) {
    auto mark = OptionalDependencyAttribute::Of(MarkedService::StaticType());
    // A fatal check, because the lines below dereference the result.
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->dependentClass, "com.example.Client");
    EXPECT_EQ(mark->define, "Mirefold_Example");
    EXPECT_FALSE(OptionalDependencyAttribute::Of(engine::Component::StaticType()));
}

}  // namespace
}  // namespace Mirefold
