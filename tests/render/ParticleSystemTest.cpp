/*
 * Steps a small world through fixed spans of time and checks how many particles a system holds,
 * where they are and how they look. The tests share one helper that builds a system whose long
 * lifetime and cycle keep deaths and restarts out of the arithmetic, so most expected counts are
 * simply rate times seconds. Settings are changed after the component is added but before the
 * first step. Table tests reset the world for each row and then build a new system. The last test
 * checks gradient evaluation alone, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderModule.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

class ParticleSystemTest : public testing::WorldFixture {
protected:
    // The default lifetime of 10 s outlasts the time these tests step, so nothing dies and the
    // count equals the number emitted. The 100 s duration keeps a test inside one cycle unless it
    // sets a shorter one.
    ParticleSystem& MakeSystem(float rate, float lifetime = 10.0f) {
        ParticleSystem& ps = Create("Particles").AddComponent<ParticleSystem>();
        ps.emissionRate = rate;
        ps.startLifetime = lifetime;
        ps.duration = 100;
        return ps;
    }
};

TEST_F(ParticleSystemTest, ConstantRateEmitsRateTimesSeconds) {
    struct Case {
        float rate;
        float seconds;
        // Rate times seconds, exactly. At 7/s a short frame earns only a fraction of a particle,
        // so fractions must add up across frames to reach 21 after 3 s.
        int expected;
    } cases[] = {{10, 1, 10}, {30, 0.5f, 15}, {0, 2, 0}, {60, 1, 60}, {7, 3, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << "/s for " << c.seconds << " s");
        ResetWorld();
        ParticleSystem& ps = MakeSystem(c.rate);
        StepSeconds(c.seconds);
        EXPECT_EQ(ps.ParticleCount(), c.expected);
        EXPECT_TRUE(ps.IsPlaying());
    }
}

TEST_F(ParticleSystemTest, CountSettlesAtRateTimesLifetime) {
    ParticleSystem& ps = MakeSystem(20, 0.5f);
    StepSeconds(3);
    // Births and deaths balance at 20 * 0.5 = 10. The tolerance of 1 allows for which of the two
    // comes first in the last frame.
    EXPECT_NEAR(ps.ParticleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndPlayStartsAgain) {
    ParticleSystem& ps = MakeSystem(10, 1.0f);
    StepSeconds(1);
    const int live = ps.ParticleCount();
    ASSERT_GT(live, 0);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    StepFrames(1);
    EXPECT_GT(ps.ParticleCount(), 0);  // nothing vanished at the stop
    EXPECT_LE(ps.ParticleCount(), live);
    EXPECT_TRUE(ps.IsAlive());
    // Longer than the 1 s lifetime, so even the particle born last before the stop has expired.
    StepSeconds(1.1f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    StepSeconds(0.5f);
    // 10/s for 0.5 s. The time spent stopped adds nothing to this count.
    EXPECT_EQ(ps.ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, ClearRemovesParticlesButKeepsPlaying) {
    ParticleSystem& ps = MakeSystem(10);
    StepSeconds(1);
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    StepSeconds(1);
    EXPECT_EQ(ps.ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndNonLoopingSystemsStop) {
    ParticleSystem& ps = MakeSystem(0);
    ps.duration = 1;
    // Each entry is a time within the cycle and a count. With no rate and no deaths the totals are
    // 20, then 20 + 5 = 25, then 25 + 20 = 45 once the cycle wraps.
    ps.bursts = {{0.0f, 20}, {0.5f, 5}};
    StepFrames(1);
    EXPECT_EQ(ps.ParticleCount(), 20);
    StepSeconds(0.6f);
    EXPECT_EQ(ps.ParticleCount(), 25);
    StepSeconds(0.5f);  // past 1 s: the next cycle's first burst
    EXPECT_EQ(ps.ParticleCount(), 45);

    ParticleSystem& once = MakeSystem(10);
    once.looping = false;
    once.duration = 1;
    once.bursts = {{0.0f, 3}};
    StepSeconds(2);
    EXPECT_FALSE(once.IsPlaying());
    // 10/s for the single 1 s cycle plus 3 gives 13, and the second half of the 2 s adds nothing.
    // The tolerance covers the frame in which the cycle ends.
    EXPECT_NEAR(once.ParticleCount(), 13, 1);  // one cycle's rate plus the one burst
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem& ps = MakeSystem(1000);
    ps.maxParticles = 50;
    StepSeconds(1);
    EXPECT_EQ(ps.ParticleCount(), 50);
    // A direct Emit obeys the same cap as the rate. No slot has come free, because the particles
    // live 10 s.
    ps.Emit(10);
    EXPECT_EQ(ps.ParticleCount(), 50);
}

// Counts and rates far beyond the cap cost no more than filling up to it (a burst of
// INT_MAX used to loop INT_MAX times every cycle), and nothing out of range reaches an
// integer conversion.
TEST_F(ParticleSystemTest, HugeCountsAndRatesStopAtTheCap) {
    struct Case {
        const char* what;
        // A finite rate fills the system up to the cap however large it is, while infinity and NaN
        // emit nothing.
        float rate;
        int burst;
        int emit;
        int expected;
    } cases[] = {
        {"burst of INT_MAX", 0, 2147483647, 0, 100},
        {"rate 3e38", 3e38f, 0, 0, 100},
        {"infinite rate", INFINITY, 0, 0, 0},
        {"NaN rate", NAN, 0, 0, 0},
        {"Emit(INT_MAX)", 0, 0, 2147483647, 100},
        {"negative Emit", 0, 0, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        ParticleSystem& ps = MakeSystem(c.rate);
        ps.maxParticles = 100;
        if (c.burst) ps.bursts = {{0.0f, c.burst}};
        StepFrames(2);
        // Runs for every row. With a count of 0 it must add nothing, or the infinite and NaN rows
        // would not stay at 0.
        ps.Emit(c.emit);
        EXPECT_EQ(ps.ParticleCount(), c.expected);
    }
}

// What the cap turned away is dropped, not owed: the system does not burst later.
TEST_F(ParticleSystemTest, EmissionRefusedAtTheCapIsNotCarriedOver) {
    ParticleSystem& ps = MakeSystem(1000);
    ps.maxParticles = 50;
    StepSeconds(1);
    // About 950 of the 1000 particles were refused. With the rate at 0 and the system emptied, any
    // that were still owed would show up in the next frame.
    ps.emissionRate = 0;
    ps.Clear();
    StepFrames(1);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnCreateOffWaitsForPlay) {
    ParticleSystem& ps = MakeSystem(10);
    ps.playOnCreate = false;  // set after adding: still obeyed
    StepSeconds(1);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    ps.Play();
    StepSeconds(1);
    EXPECT_EQ(ps.ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, SameWorldSeedGivesTheSameParticles) {
    auto run = [this](uint64_t seed) {
        ResetWorld({.seed = seed});
        ParticleSystem& ps = MakeSystem(30);
        ps.shape = ParticleShape::Sphere;
        StepSeconds(1);
        std::vector<Vector3> positions;
        // The positions are copied out because the next run resets the world that holds this
        // system.
        for (const auto& p : ps.Particles()) positions.push_back(p.position);
        return positions;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Vector3::ExactlyEqual(a[i], b[i]));
    // The seed changes where particles appear, not how many there are, so both runs hold the same
    // number.
    ASSERT_EQ(a.size(), c.size());
    EXPECT_FALSE(Vector3::ExactlyEqual(a[0], c[0]));
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheObjectWorldOnesStay) {
    for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        ResetWorld();
        ParticleSystem& ps = MakeSystem(0);
        ps.simulationSpace = space;
        // Without speed or radius the particle stays where it was born, so moving the object is
        // the only thing that could shift its world position.
        ps.startSpeed = 0;
        ps.radius = 0;
        StepFrames(1);
        ps.Emit(1);
        const Vector3 before = ps.WorldPosition(ps.Particles()[0]);
        ps.GetTransform().SetPosition({5, 0, 0});
        StepFrames(1);
        const Vector3 after = ps.WorldPosition(ps.Particles()[0]);
        if (space == SimulationSpace::Local)
            EXPECT_EQ(after, before + (Vector3{5, 0, 0}));
        else
            EXPECT_EQ(after, before);
    }
}

TEST_F(ParticleSystemTest, ShapesEmitWithinTheirVolumeAndAngle) {
    ParticleSystem& cone = MakeSystem(0);
    cone.shape = ParticleShape::Cone;
    cone.coneAngle = 20;
    cone.radius = 0.5f;
    cone.startSpeed = 1;
    StepFrames(1);
    cone.Emit(200);
    // An angle of at most 20 degrees from the axis means a cosine of at least cos 20, about 0.94.
    // The small margin absorbs rounding.
    const float minCos = std::cos(20.0f * Mathf::Deg2Rad) - 1e-4f;
    for (const auto& p : cone.Particles()) {
        EXPECT_GE(Vector3::Dot(p.velocity.Normalized(), Vector3::Forward()), minCos);
        // No frame runs after Emit, so these are birth positions. The distance is measured from
        // the Z axis, along which the cone opens.
        EXPECT_LE(std::hypot(p.position.x, p.position.y), 0.5f + 1e-4f);
    }
    ParticleSystem& sphere = MakeSystem(0);
    sphere.shape = ParticleShape::Sphere;
    sphere.radius = 2;
    StepFrames(1);
    sphere.Emit(200);
    for (const auto& p : sphere.Particles()) EXPECT_LE(p.position.Length(), 2 + 1e-4f);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowLifetime) {
    ParticleSystem& ps = MakeSystem(0, 1.0f);
    ps.startSize = 2;
    ps.endSizeScale = 0.5f;
    ps.colorOverLifetime = Gradient(Color::Red(), Color::Blue());
    StepFrames(1);
    ps.Emit(1);
    StepSeconds(0.5f);
    const auto& p = ps.Particles()[0];
    // Halfway through its life the scale is midway between 1 and 0.5, so the size is 2 * 0.75 =
    // 1.5. The tolerance allows for the age being off by a frame or so.
    EXPECT_NEAR(ps.SizeOf(p), 1.5f, 0.03f);
    const Color c = ps.ColorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.5f, 0.03f);
}

TEST(GradientTest, EvaluatesBetweenUnsortedKeysAndClampsOutside) {
    Gradient g;
    // In order the keys are red at 0.25, green at 0.5 and blue at 1. So 0.375 is an even mix of
    // red and green, 0.75 one of green and blue, and times outside the keys take the nearest end.
    g.keys = {{1.0f, Color::Blue()}, {0.25f, Color::Red()}, {0.5f, Color::Green()}};
    struct Case {
        float t;
        Color expected;
    } cases[] = {
        {0.0f, Color::Red()},        {0.25f, Color::Red()}, {0.375f, {0.5f, 0.5f, 0, 1}},
        {0.75f, {0, 0.5f, 0.5f, 1}}, {1.0f, Color::Blue()}, {2.0f, Color::Blue()},
    };
    for (const Case& c : cases) EXPECT_EQ(g.Evaluate(c.t), c.expected) << c.t;
    // A gradient without keys gives white.
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

}  // namespace
}  // namespace engine
