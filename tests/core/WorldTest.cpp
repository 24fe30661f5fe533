#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class StepCounter : public Component {
    WHIRL_TYPE(StepCounter, Component)

public:
    static void Describe(TypeBuilder<StepCounter>&) {}
    int steps = 0;

protected:
    void OnPhysicsStep() override { ++steps; }
};

class WorldTest : public WorldFixture {};

TEST_F(WorldTest, ALongFrameRunsAtMostTheStepLimitAndCountsTheRestAsDropped) {
    struct Case {
        float fixedDelta;
        int limit;  // 0: the default
        int expectedLimit;
        int steps;
        uint64_t dropped;
    };
    // A frame of 1 s is clamped to 1/3 s first: 16 steps of 0.02 s (the remainder
    // carries over), 6 of 0.05 s.
    const Case cases[] = {
        {0.02f, 0, 16, 16, 0},
        {0.02f, 4, 4, 4, 12},
        {0.05f, 0, 6, 6, 0},
        {0.05f, 1, 1, 1, 5},
        {0.5f, 0, 1, 0, 0},  // a step longer than the clamp still gets one a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fixedDelta << " s steps, limit " << c.limit);
        WorldSettings settings;
        settings.fixedDeltaTime = c.fixedDelta;
        settings.maximumPhysicsStepsPerFrame = c.limit;
        ResetWorld(settings);
        auto& counter = Create().AddComponent<StepCounter>();
        EXPECT_EQ(GetWorld().MaximumPhysicsStepsPerFrame(), c.expectedLimit);
        StepFrames(1, 1.0f);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_EQ(GetWorld().Statistics().physicsSteps, static_cast<uint64_t>(c.steps));
        EXPECT_EQ(GetWorld().Statistics().droppedPhysicsSteps, c.dropped);
        EXPECT_NEAR(GetWorld().Statistics().droppedPhysicsSeconds, c.dropped * c.fixedDelta, 1e-6);
    }
}

TEST_F(WorldTest, AfterADroppedBacklogTheNextFrameIsNotSlower) {
    GetWorld().SetMaximumPhysicsStepsPerFrame(3);
    auto& counter = Create().AddComponent<StepCounter>();
    StepFrames(1, 1.0f);
    EXPECT_EQ(counter.steps, 3);
    counter.steps = 0;
    StepFrames(3, 0.02f);  // one step per frame again: the backlog is gone
    EXPECT_EQ(counter.steps, 3);
    GetWorld().SetMaximumPhysicsStepsPerFrame(0);
    EXPECT_EQ(GetWorld().MaximumPhysicsStepsPerFrame(), 16);
}

TEST_F(WorldTest, FrameRateRequestsAreKeptWithARevision) {
    EXPECT_EQ(GetWorld().GetFrameRateRequest().revision, 0u);
    GetWorld().RequestFrameRate(60, 0);
    EXPECT_EQ(GetWorld().GetFrameRateRequest().targetFrameRate, 60);
    EXPECT_EQ(GetWorld().GetFrameRateRequest().vSyncCount, 0);
    GetWorld().RequestFrameRate(-1, -3);  // out of range: as fast as allowed, no vsync
    EXPECT_EQ(GetWorld().GetFrameRateRequest().targetFrameRate, 0);
    EXPECT_EQ(GetWorld().GetFrameRateRequest().vSyncCount, 0);
    EXPECT_EQ(GetWorld().GetFrameRateRequest().revision, 2u);
}

// Notes its destruction; the world's teardown order is what is under test.
std::vector<std::string>* gTeardown = nullptr;

class NotedAsset final : public Asset {
    WHIRL_TYPE(NotedAsset, Asset)

public:
    static void Describe(TypeBuilder<NotedAsset>&) {}
    ~NotedAsset() override {
        if (gTeardown) gTeardown->push_back("adopted");
    }
};

class NotedComponent final : public Component {
    WHIRL_TYPE(NotedComponent, Component)

public:
    static void Describe(TypeBuilder<NotedComponent>&) {}
    ~NotedComponent() override {
        if (gTeardown) gTeardown->push_back("component");
    }
};

class NotedModule final : public WorldModule {
public:
    ~NotedModule() override {
        if (gTeardown) gTeardown->push_back("module");
    }
};

TEST_F(WorldTest, AdoptedObjectsGoAfterTheScenesAndBeforeTheModules) {
    std::vector<std::string> order;
    gTeardown = &order;
    GetWorld().AddModule<NotedModule>();
    NotedAsset& asset = GetWorld().Adopt(std::make_unique<NotedAsset>());
    Ref<NotedAsset> ref = asset;
    Create().AddComponent<NotedComponent>();
    EXPECT_TRUE(ref);
    ResetWorld();
    gTeardown = nullptr;
    EXPECT_FALSE(ref);
    EXPECT_THAT(order, ElementsAre("component", "adopted", "module"));
}

// An object made before anything touched the identity table and destroyed at exit,
// after the table's own static lifetime would have ended (the sanitizers report the
// fault this guards against).
struct BaseModule : WorldModule {};
struct FirstModule final : BaseModule {};
struct SecondModule final : BaseModule {
    explicit SecondModule(std::vector<std::string>* log) : seen(log) {}
    // Asks, while dying, for a module that died before it and for itself.
    ~SecondModule() override {
        seen->push_back(std::string(world->GetModule<FirstModule>() ? "first " : "no first ") +
                        (world->GetModule<SecondModule>() ? "second" : "no second"));
    }
    void OnAttached(World& w) override { world = &w; }
    std::vector<std::string>* seen;
    World* world = nullptr;
};

TEST(WorldModuleTest, LookupsFindLaterModulesAndNeverADeadOne) {
    std::vector<std::string> seen;
    {
        World world;
        EXPECT_EQ(world.GetModule<FirstModule>(), nullptr);  // remembered as missing...
        FirstModule& first = world.AddModule<FirstModule>();
        EXPECT_EQ(world.GetModule<FirstModule>(), &first);  // ...until a module is added
        EXPECT_EQ(world.GetModule<BaseModule>(), &first);   // a base finds the first that is one
        SecondModule& second = world.AddModule<SecondModule>(&seen);
        EXPECT_EQ(world.GetModule<SecondModule>(), &second);
        EXPECT_EQ(world.GetModule<BaseModule>(), &first);
    }
    EXPECT_THAT(seen, ElementsAre("no first no second"));
}

TEST(ObjectExitTest, AnObjectDestroyedDuringStaticDestructionStillChecksOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing made yet
    EXPECT_EXIT(
        {
            static std::unique_ptr<NotedAsset> holder;
            holder = std::make_unique<NotedAsset>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine::testing
