// The sandbox as the executable runs it, driven only through the on-screen joystick:
// guards idle, then walk their routes; one that sees the runner chases it and, once the
// runner is out of its sight, goes back to its route.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ShippedRun.hpp"
#include "engine/navigation/NavigationWorld.hpp"
#include "engine/ui/Image.hpp"
#include "template/behaviour/Chasing.hpp"
#include "template/behaviour/Patrol.hpp"
#include "template/behaviour/State.hpp"
#include "template/behaviour/StateMachineController.hpp"
#include "template/utils/PolyPath.hpp"

namespace Mirefold {
namespace {

using engine::Vector2;
using engine::Vector3;
using StateMachineBehaviour::Chasing;
using StateMachineBehaviour::Patrol;
using StateMachineBehaviour::State;
using StateMachineBehaviour::StateMachineController;

// Plays the sandbox scene in a headless runtime and judges the guards by three readings: the
// active state of each state machine, world positions, and the distance from a guard to its route.
// One test steers the runner into a guard's way, lures the guard off its route and escapes; the
// other leaves the runner alone and samples every frame. Steering goes through a pointer held on
// the joystick, so it must be pressed before it is leant and released afterwards. Time passes only
// as frames are run, so waits are frame counts.
constexpr const char* kWest = "Guards/WestGuard";
constexpr const char* kGuards[] = {"Guards/WestGuard", "Guards/EastGuard", "Guards/NorthGuard"};
// Same order as kGuards: the second test pairs guard and route by index.
constexpr const char* kRoutes[] = {"Routes/West", "Routes/East", "Routes/North"};
constexpr int kFramesPerSecond = 60;  // the shipped headless frame delta

// Height is dropped, so an object whose origin sits above or below the ground still measures as on
// the spot.
float Flat(const Vector3& a, const Vector3& b) {
    return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

// How far `p` is across from the route a patrol walks: its legs, closed from three points.
float DistanceToRoute(const Vector3& p, const std::vector<Vector3>& points) {
    // Projects the point onto each leg and keeps the smallest distance. Clamping t holds the
    // nearest point within the leg: for a leg from (0, 0) to (4, 0) and a point at (7, 4), t is 28
    // / 16 = 1.75, cut to 1, so the distance is taken from (4, 0) and is 5. Neighbouring points
    // must differ, since the division is by the leg's squared length.
    float best = std::numeric_limits<float>::max();
    // Two points make one leg walked to and fro; closing it would only measure the same leg twice.
    const size_t legs = points.size() >= 3 ? points.size() : points.size() - 1;
    for (size_t i = 0; i < legs; ++i) {
        const Vector3 a{points[i].x, 0, points[i].z};
        const Vector3 b{points[(i + 1) % points.size()].x, 0, points[(i + 1) % points.size()].z};
        const Vector3 q{p.x, 0, p.z};
        const Vector3 ab = b - a;
        const float t = std::clamp(Vector3::Dot(q - a, ab) / Vector3::Dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, Vector3::Distance(q, a + ab * t));
    }
    return best;
}

class SandboxTest : public ::testing::Test {
protected:
    // The random suffix keeps stored data of one test or process from reaching another.
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                    ("whirlrun-sandbox-" + std::to_string(std::random_device{}()));
    // Runs after the test body, when its local ShippedRun is already destroyed and no longer uses
    // the folder.
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // Compares by identity: the controller's current state must be the very component found under
    // the guard's States child. A wrong path throws in Find instead of reading as "not in that
    // state".
    static bool In(ShippedRun& run, const char* guard, const char* state) {
        const std::string path = std::string(guard) + "/States/" + state;
        return run.Find<StateMachineController>(guard).CurrentState() ==
               &run.Find<State>(path.c_str());
    }
    static Vector3 Where(ShippedRun& run, const char* path) {
        return run.World().FindObject(path)->GetTransform().Position();
    }
};

// The joystick held down in the middle of the screen and leant each frame towards the
// next corner of the mesh's path to a goal, so the runner goes round obstacles as a
// player would.
class Stick {
public:
    explicit Stick(ShippedRun& run) : run_(run) {}

    // Only this puts the pointer down. RunTowards merely moves it, so call Press first; it costs
    // one frame.
    void Press() { run_.Press(kCentre); }
    // Lets go where the last lean left the pointer, so the release itself adds no jump.
    void Release() { run_.Release(current_); }
    /// Leans towards `goal()` every frame until `done()` or `limit` frames; `strength` is
    /// the share of the full-strength drag.
    bool RunTowards(const std::function<Vector3()>& goal, const std::function<bool()>& done,
                    int limit, float strength = 1) {
        // The goal is asked for anew each frame and the path recomputed from where the runner now
        // stands. done() is tested before each lean, so a condition that already holds costs no
        // frame, and once more at the end, so success on the last allowed frame counts.
        for (int i = 0; i < limit && !done(); ++i) Lean(NextCorner(goal()), strength);
        return done();
    }

private:
    static constexpr Vector2 kCentre{270, 480};
    static constexpr float kLean = 80;  // within the shipped joystick's full-strength drag

    Vector3 NextCorner(const Vector3& goal) {
        const Vector3 from = run_.World().FindObject("Runner")->GetTransform().Position();
        const engine::NavigationWorld* navigation = engine::NavigationWorld::Find(run_.World());
        // Corner 0 is the start of the path, so corner 1 is the next one to make for. Without a
        // path, or with fewer than two corners, the runner heads straight for the goal.
        if (navigation && navigation->Mesh().CalculatePath(from, goal, path_) &&
            path_.Corners().size() >= 2)
            return path_.Corners()[1] - from;
        return goal - from;
    }
    // Screen right is world +x, screen up world +z.
    void Lean(const Vector3& direction, float strength) {
        // Only the heading counts, not the distance left, so the runner does not slow near a
        // corner. With direction (3, 0, 4) and strength 0.5 the scale is 0.5 * 80 / 5 = 8, the
        // offset (24, 32) and the pointer lands on (294, 512).
        Vector2 flat{direction.x, direction.z};
        const float length = flat.Length();
        // A direction of almost no length has no heading to divide out, so the stick rests in the
        // centre.
        current_ = length > 1e-4f ? kCentre + flat * (strength * kLean / length) : kCentre;
        run_.MovePointer(current_);
    }

    ShippedRun& run_;
    Vector2 current_ = kCentre;
    engine::NavMeshPath path_;
};

TEST_F(SandboxTest, ASeenRunnerIsChasedAndOnceOutOfSightTheGuardGoesBackToItsRoute) {
    ShippedRun run(dataDir, "Sandbox");
    ASSERT_TRUE(run.Loaded());
    run.Frames(1);
    // Checked up front because Stick falls back to straight lines without a mesh, which would
    // surface later as a runner that never arrives.
    const engine::NavigationWorld* navigation = engine::NavigationWorld::Find(run.World());
    ASSERT_TRUE(navigation && navigation->Mesh().IsBuilt()) << "the scene built no navigation mesh";
    for (const char* guard : kGuards) EXPECT_TRUE(In(run, guard, "Idle")) << guard;
    run.Frames(2 * kFramesPerSecond);
    for (const char* guard : kGuards)
        EXPECT_TRUE(In(run, guard, "Patrol")) << guard << " did not set off";

    // To the last corner of the west guard's round, and wait there for it to come by.
    Stick stick(run);
    stick.Press();
    EXPECT_TRUE(run.Find<engine::Image>("Canvas/Joystick/Knob").IsEnabled())
        << "the knob is not shown while held";
    const Vector3 ambush = run.Find<PolyPath>("Routes/West").GetWorldPosition().back();
    ASSERT_TRUE(stick.RunTowards([&] { return ambush; },
                                 [&] { return Flat(Where(run, "Runner"), ambush) < 0.4f; },
                                 10 * kFramesPerSecond))
        << "the joystick did not bring the runner to " << ambush.x << ", " << ambush.z;
    stick.Release();
    EXPECT_FALSE(run.Find<engine::Image>("Canvas/Joystick/Knob").IsEnabled())
        << "the knob stays after release";
    EXPECT_FALSE(In(run, kWest, "Chasing")) << "seen on the way, from behind or aside";
    // The stick is released, so only the guard's own walk can bring the two into sight of each
    // other, within 900 frames.
    ASSERT_TRUE(run.FramesUntil([&] { return In(run, kWest, "Chasing"); }, 15 * kFramesPerSecond))
        << "the west guard walked past the runner without seeing it";
    const auto& chasing = run.Find<Chasing>("Guards/WestGuard/States/Chasing");
    // The chase target is the transform of Runner_Body, while positions in this test are read from
    // the Runner object.
    EXPECT_EQ(chasing.Target(), &run.World().FindObject("Runner_Body")->GetTransform());
    for (const char* guard : {"Guards/EastGuard", "Guards/NorthGuard"})
        EXPECT_TRUE(In(run, guard, "Patrol"))
            << guard << " stopped patrolling without seeing the runner";

    // Standing still, the runner is closed in on.
    const float apart = Flat(Where(run, kWest), Where(run, "Runner"));
    // A third of a second is 20 frames; gaining more than 0.4 in that time means closing at over
    // 1.2 units a second.
    run.Frames(kFramesPerSecond / 3);
    ASSERT_TRUE(In(run, kWest, "Chasing"));
    EXPECT_LT(Flat(Where(run, kWest), Where(run, "Runner")), apart - 0.4f)
        << "the guard does not close in";

    // Led off its route at its own pace, then left behind: the guard gives up.
    const auto route = run.Find<PolyPath>("Routes/West").GetWorldPosition();
    const Vector3 lure{2, 0, -9.5};
    const Vector3 refuge{7, 0, -3};
    stick.Press();
    // Half strength keeps the runner slow enough to stay in sight. The run ends on the guard's
    // distance from its route, not on the runner reaching the lure.
    ASSERT_TRUE(stick.RunTowards([&] { return lure; },
                                 [&] { return DistanceToRoute(Where(run, kWest), route) > 2.5f; },
                                 8 * kFramesPerSecond, 0.5f))
        << "the guard did not follow the runner off its route";
    ASSERT_TRUE(In(run, kWest, "Chasing")) << "lost a runner that stayed in sight";
    // Now at full strength, and over as soon as the guard changes to Patrol, wherever the runner
    // is by then.
    ASSERT_TRUE(stick.RunTowards([&] { return refuge; }, [&] { return In(run, kWest, "Patrol"); },
                                 10 * kFramesPerSecond))
        << "the guard kept chasing a runner that left its sight";
    // Kept now because the guard walks on during the frames that follow; the failure message below
    // needs it too.
    const Vector3 lostAt = Where(run, kWest);
    // Must lie well beyond the 0.3 that later counts as back on the route, or the return would
    // pass without any walking.
    EXPECT_GT(DistanceToRoute(lostAt, route), 2.0f)
        << "lost the runner too near its route for the return to show";
    // The stick is still held. Carrying on to the refuge keeps the runner away from the returning
    // guard; arrival is not asserted.
    stick.RunTowards([&] { return refuge; },
                     [&] { return Flat(Where(run, "Runner"), refuge) < 0.5f; },
                     10 * kFramesPerSecond);
    stick.Release();

    // Back to the route it came from.
    const auto& patrol = run.Find<Patrol>("Guards/WestGuard/States/Patrol");
    // The patrol must aim at one of its own points again, not at a place picked up during the
    // chase. The small tolerance absorbs float rounding.
    EXPECT_TRUE(std::any_of(route.begin(), route.end(), [&](const Vector3& p) {
        return Flat(p, patrol.TargetPosition) < 1e-3f;
    })) << "the checkpoint is no longer a point of the route";
    const bool backOnRoute = run.FramesUntil(
        [&] { return DistanceToRoute(Where(run, kWest), route) < 0.3f; }, 8 * kFramesPerSecond);
    EXPECT_TRUE(backOnRoute) << "the guard did not return to its route; it lost the runner "
                             << DistanceToRoute(lostAt, route) << " m from it and is now "
                             << DistanceToRoute(Where(run, kWest), route) << " m away";
    // Rules out that the guard crossed its route while chasing again.
    EXPECT_TRUE(In(run, kWest, "Patrol"));
}

TEST_F(SandboxTest, GuardsThatNeverSeeTheRunnerWalkTheirWholeRoutesAndKeepToThem) {
    ShippedRun run(dataDir, "Sandbox");
    ASSERT_TRUE(run.Loaded());
    constexpr int kGuardCount = 3;
    std::vector<std::vector<Vector3>> routes;
    for (const char* route : kRoutes)
        routes.push_back(run.Find<PolyPath>(route).GetWorldPosition());
    // Indices of the route points that have been a guard's target. A set, since the same target is
    // read over many frames.
    std::set<size_t> reached[kGuardCount];
    float widest[kGuardCount] = {};
    bool chased = false;

    // Thirty seconds, 1800 frames, with no input, so the runner is never steered. Looking after
    // every single frame catches even a chase or detour that lasts one frame.
    for (int frame = 0; frame < 30 * kFramesPerSecond; ++frame) {
        run.Frames(1);
        for (int g = 0; g < kGuardCount; ++g) {
            chased |= In(run, kGuards[g], "Chasing");
            widest[g] = std::max(widest[g], DistanceToRoute(Where(run, kGuards[g]), routes[g]));
            const Vector3 checkpoint =
                run.Find<Patrol>((std::string(kGuards[g]) + "/States/Patrol").c_str())
                    .TargetPosition;
            for (size_t i = 0; i < routes[g].size(); ++i)
                if (Flat(routes[g][i], checkpoint) < 1e-3f) reached[g].insert(i);
        }
    }
    EXPECT_FALSE(chased) << "a guard chased a runner it never saw";
    for (int g = 0; g < kGuardCount; ++g) {
        // Equal sizes mean that every point was a target at some time, as the set holds only valid
        // indices, each once.
        EXPECT_EQ(reached[g].size(), routes[g].size())
            << kGuards[g] << " did not walk its whole route";
        EXPECT_LT(widest[g], 0.6f) << kGuards[g] << " strayed from its route";
        EXPECT_TRUE(In(run, kGuards[g], "Patrol")) << kGuards[g];
    }
}

}  // namespace
}  // namespace Mirefold
